/*
 * Draws share one state, so the same seed repeats the same sequence.
 */
#include "random.h"

namespace {
uint32_t g_randomState = 1;
}

void SeedRandom(uint32_t seed) { g_randomState = seed; }

int DrawRandom() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7FFFu);
}
