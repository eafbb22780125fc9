#include "shell.h"

#include <GL/glut.h>

#include "platform.h"

// Constructed in this order before main; the scene's destructor runs at exit and destroys
// the kit world.
Camera g_camera;
PhysicsScene g_scene;

const char* const kWindowTitle = "Plovent testing environment - Simple Sample- W,A,S,D to move";

namespace {
const GLfloat g_lightAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// w = 0: a directional light shining from (-2, 1, 3) towards the origin.
const GLfloat g_lightPosition[4] = {-2.0f, 1.0f, 3.0f, 0.0f};

// Time advances by this much per drawn frame, whatever the wall clock says.
constexpr float kFrameStep = 0.02f;

constexpr unsigned char kEscape = 27;
}  // namespace

void InitWindow(int argc, char** argv, const char* title, int width, int height) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow(title);
    glutDisplayFunc(OnDisplay);
    glutReshapeFunc(OnReshape);
    glutKeyboardFunc(OnKeyboard);
    glutIdleFunc(OnDisplay);  // draw and step continuously
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

void OnDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    g_camera.ApplyView();
    glLightfv(GL_LIGHT0, GL_AMBIENT, g_lightAmbient);
    // Given after the view, so the light stays fixed in the world as the camera turns.
    glLightfv(GL_LIGHT0, GL_POSITION, g_lightPosition);
    g_scene.Step(kFrameStep);
    g_scene.Draw();
    glFlush();
    glutSwapBuffers();
}

void OnReshape(int width, int height) {
    if (height == 0 || width == 0) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, static_cast<double>(width) / static_cast<double>(height), 1.0, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width, height);
}

void OnKeyboard(unsigned char key, int /*x*/, int /*y*/) {
    g_scene.OnKey(key);
    switch (key) {
        case kEscape: PostQuitMessage(0); return;
        case 'w': g_camera.MoveForward(-1.0f); break;
        case 's': g_camera.MoveForward(1.0f); break;
        case 'a': g_camera.Yaw(5.0f); break;
        case 'd': g_camera.Yaw(-5.0f); break;
        case 'x': g_camera.Pitch(5.0f); break;
        case 'y': g_camera.Pitch(-5.0f); break;
        case 'n': g_camera.Roll(5.0f); break;
        case 'm': g_camera.Roll(-5.0f); break;
        case 'v': g_camera.Strafe(1.0f); break;
        case 'c': g_camera.Strafe(-1.0f); break;
        case 'r': g_camera.MoveUp(1.0f); break;
        case 'f': g_camera.MoveUp(-1.0f); break;
        default: return;  // scene keys and the rest show in the next idle frame
    }
    OnDisplay();  // a camera key draws, and steps, one frame at once
}
