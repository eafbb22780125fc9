// Frame cost of one program in a real GLUT window: the program's own window set-up, scene
// and camera, then a fixed number of frames at start and again after key 'p', each frame
// the viewer's order of calls (clear, view, light, one 0.02 s Step, Draw, flush, swap).
//   plovent-frame-bench-<scene> [--frames N] [GLUT options]
// Prints one Markdown table row per phase: frames per second over the whole loop (GLUT's
// event handling included), the time per frame, the part in Step and the part drawing
// (everything else of the frame: clear, view, light, Draw, flush and swap, where the
// software rasteriser does its work).
#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/random.h"
#include "viewer/shell.h"

#ifndef PLOVENT_SCENE_NAME
#error "PLOVENT_SCENE_NAME names the program this benchmark stands for"
#endif

namespace {
// The viewer's light, as it sets it every frame.
const GLfloat kLightAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat kLightPosition[4] = {-2.0f, 1.0f, 3.0f, 0.0f};
constexpr float kFrameStep = 0.02f;
// The spheres of 'p' land in the same places in every run.
constexpr uint32_t kSeed = 20240101;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool g_reshaped = false;

// The frames are drawn by the loop below, never by GLUT's own display or idle callbacks.
void NoRedraw() {}
void Reshape(int width, int height) {
    OnReshape(width, height);
    g_reshaped = true;
}

struct Phase {
    int frames = 0;
    double wall = 0.0;  // the whole loop, event handling included
    double step = 0.0;
    double draw = 0.0;
};

Phase RunFrames(int frames) {
    Phase phase;
    phase.frames = frames;
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < frames; ++i) {
        glutMainLoopEvent();
        const Clock::time_point t0 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        g_camera.ApplyView();
        glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
        glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
        const Clock::time_point t1 = Clock::now();
        g_scene.Step(kFrameStep);
        const Clock::time_point t2 = Clock::now();
        g_scene.Draw();
        glFlush();
        glutSwapBuffers();
        const Clock::time_point t3 = Clock::now();
        phase.step += Seconds(t2 - t1);
        phase.draw += Seconds(t1 - t0) + Seconds(t3 - t2);
    }
    phase.wall = Seconds(Clock::now() - begin);
    return phase;
}

void PrintRow(const char* name, const Phase& p) {
    const double perFrame = p.wall / p.frames * 1e3;
    std::printf("| %s | %s | %d | %.0f | %.3f | %.3f | %.3f | %.0f %% |\n", PLOVENT_SCENE_NAME, name,
                p.frames, p.frames / p.wall, perFrame, p.step / p.frames * 1e3,
                p.draw / p.frames * 1e3, 100.0 * p.draw / p.wall);
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 2000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    }
    if (frames <= 0) {
        std::fprintf(stderr, "%s: --frames needs a positive count\n", argv[0]);
        return 2;
    }

    InitWindow(argc, argv, kWindowTitle, 700, 700);
    glutDisplayFunc(NoRedraw);
    glutIdleFunc(nullptr);
    glutReshapeFunc(Reshape);
    g_camera.Move(MakeVec3(0.0f, 0.0f, 80.0f));
    g_scene.SetupScene();
    SeedRandom(kSeed);

    // The window is mapped and sized once GLUT has handled its first events.
    for (int i = 0; i < 10000 && !g_reshaped; ++i) glutMainLoopEvent();
    if (!g_reshaped) {
        std::fprintf(stderr, "%s: the window was never shown\n", argv[0]);
        return 1;
    }

    const Phase start = RunFrames(frames);
    OnKeyboard('p', 0, 0);
    const Phase spheres = RunFrames(frames);
    PrintRow("start", start);
    PrintRow("after 'p'", spheres);
    std::fflush(stdout);
    return 0;  // the scene's destructor frees the kit world at exit
}
