#include "platform.h"
#include "scene/random.h"
#include "shell.h"

#include <GL/glut.h>

int main(int argc, char** argv) {
    InitWindow(argc, argv, kWindowTitle, 700, 700);
    g_camera.Move(MakeVec3(0.0f, 0.0f, 80.0f));
    g_scene.SetupScene();
    SeedRandom(timeGetTime());  // after the set-up, before any key can arrive
    glutMainLoop();
    return 0;
}
