// Stand-ins for the two Windows services the viewer uses.
#pragma once

#include <cstdint>

// Milliseconds since the system started, wrapping at 2^32.
uint32_t timeGetTime();

// Ends GLUT's main loop; the program then leaves through exit(), so the exit actions (the
// scene's destructor among them) run. GLUT's exit code is 0, the only one the viewer posts.
void PostQuitMessage(int exitCode);
