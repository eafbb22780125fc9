// The viewer shell: the GLUT window, its callbacks and the two global objects.
#pragma once

#include "scene/physics_scene.h"
#include "viewer/camera.h"

extern Camera g_camera;
extern PhysicsScene g_scene;

extern const char* const kWindowTitle;

void InitWindow(int argc, char** argv, const char* title, int width, int height);
void OnDisplay();  // one frame: view, light, one 0.02 s step, draw, swap
void OnReshape(int width, int height);
void OnKeyboard(unsigned char key, int x, int y);
