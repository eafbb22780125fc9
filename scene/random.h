// The process-wide random generator: state = state * 214013 + 2531011 (mod 2^32), each draw
// yielding (state >> 16) & 0x7FFF, an integer from 0 to 32767. The state is 1 until seeded.
#pragma once

#include <cstdint>

constexpr int kRandomMax = 32767;

void SeedRandom(uint32_t seed);
int DrawRandom();
