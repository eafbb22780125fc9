// A stand-in for OpenGL, GLU and GLUT that records every call the drawing and the viewer
// make, with its arguments kept exactly, in order. Linked into a test in place of the real
// libraries; it needs no display and draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glrec {

#define GLREC_FUNCTIONS(X)                                                                    \
    X(glBegin) X(glClear) X(glColor3f) X(glDisable) X(glEnable) X(glEnd) X(glFlush)          \
    X(glLightfv) X(glLoadIdentity) X(glMaterialfv) X(glMatrixMode) X(glMultMatrixf)           \
    X(glPolygonMode) X(glPopMatrix) X(glPushMatrix) X(glRotatef) X(glScalef) X(glShadeModel)  \
    X(glTranslatef) X(glVertex3f) X(glViewport)                                               \
    X(gluCylinder) X(gluDeleteQuadric) X(gluLookAt) X(gluNewQuadric) X(gluPerspective)        \
    X(glutCreateWindow) X(glutDisplayFunc) X(glutIdleFunc) X(glutInit) X(glutInitDisplayMode) \
    X(glutInitWindowSize) X(glutKeyboardFunc) X(glutLeaveMainLoop) X(glutReshapeFunc)         \
    X(glutSolidCube) X(glutSolidSphere) X(glutSwapBuffers)

enum class Fn : uint8_t {
#define GLREC_ENUM(name) name,
    GLREC_FUNCTIONS(GLREC_ENUM)
#undef GLREC_ENUM
        kCount
};
constexpr size_t kFunctionCount = static_cast<size_t>(Fn::kCount);

const char* NameOf(Fn fn);

// How an argument was declared; the value itself is widened to double, which keeps every
// int, enum, float and double of these signatures exactly.
enum class Kind : uint8_t { kInt, kUnsigned, kEnum, kBits, kFloat, kDouble };

struct Arg {
    Kind kind;
    double value;
};

struct Call {
    Fn fn;
    std::vector<Arg> args;           // the value arguments, in order
    std::vector<float> values;       // what a float pointer argument points at, as GL reads it
    std::vector<std::string> texts;  // the window title; glutInit's argument vector
    const void* address = nullptr;   // a callback or a quadric

    double Num(size_t i) const { return args.at(i).value; }
};

enum class Mode {
    kRecord,  // keep every call
    kCount,   // count the calls of each function, keep none: for long runs
};

// Forgets every call and count and starts over in the given mode. The tracked state below
// (matrix depth, lighting, live quadrics) is kept: it belongs to the code under test.
void Reset(Mode mode = Mode::kRecord);

const std::vector<Call>& Calls();
uint64_t CountOf(Fn fn);  // calls since Reset, in either mode
uint64_t TotalCalls();

// State followed across Reset, as the real libraries would hold it.
int MatrixDepth();           // pushes minus pops so far
int LowestMatrixDepth();     // the lowest depth seen since the last ResetState
bool LightingEnabled();      // GL_LIGHTING, as glEnable and glDisable left it
uint64_t UnlitSolids();      // solids and tubes drawn while lighting was off
int LiveQuadrics();          // made by gluNewQuadric and not yet deleted
uint64_t BadQuadricUses();   // gluCylinder or gluDeleteQuadric on a quadric not live
void ResetState();           // depth 0, lighting off, no faults: as in a fresh context

// One call as text, e.g. "glScalef(20, 1, 20)": floats and doubles in the shortest form
// that reads back to the same value, enums by name, pointed-to arrays in brackets.
std::string Describe(const Call& call);
std::vector<std::string> Describe(const std::vector<Call>& calls);
std::vector<std::string> Names(const std::vector<Call>& calls);
std::string FloatText(float v);  // a float as Describe writes it

}  // namespace glrec
