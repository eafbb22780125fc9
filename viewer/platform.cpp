#include "platform.h"

#include <ctime>

#include <GL/freeglut.h>

uint32_t timeGetTime() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void PostQuitMessage(int /*exitCode*/) {
    // With freeglut's default window-close action, leaving the loop ends in exit(0).
    glutLeaveMainLoop();
}
