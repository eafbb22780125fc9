// The recorded functions are defined inside extern "C" after the system headers, so that a
// signature that differs from the header's is a compile error rather than a silent overload.
#include "gl_recorder.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <charconv>
#include <initializer_list>
#include <set>

// The type that GLU declares only by name; the recorder's quadric holds nothing.
struct GLUquadric {
    // Gives new GLUquadric{0} something to initialise. Only the address of a quadric matters, as
    // its key in liveQuadrics.
    int unused;
};

namespace glrec {
namespace {

// Everything the recorder knows, in one instance reached through S(). Reset clears the calls and
// counts, ResetState clears the tracked GL state, and neither touches liveQuadrics.
struct State {
    // In kCount the calls list stays empty, while the counts, matrix depth, lighting and quadrics
    // are still tracked.
    Mode mode = Mode::kRecord;
    std::vector<Call> calls;
    std::array<uint64_t, kFunctionCount> counts{};
    int matrixDepth = 0;
    // Goes below 0 once a pop has no push before it. A pop followed by a push ends at depth 0, and
    // only the -1 kept here shows the wrong order.
    int lowestMatrixDepth = 0;
    bool lighting = false;
    uint64_t unlitSolids = 0;
    // Addresses handed out by gluNewQuadric and not yet given to gluDeleteQuadric.
    std::set<const GLUquadric*> liveQuadrics;
    // Counts cylinders drawn with, and deletions of, a quadric that is not live; a null pointer
    // counts too.
    uint64_t badQuadricUses = 0;
};

// A function-local static is built on first use, so a GL call made during static initialisation
// elsewhere still finds it. Updates are not synchronised, so all calls must come from one thread.
State& S() {
    static State state;
    return state;
}

// Counts the call; in record mode also opens its record.
Call* Open(Fn fn) {
    State& s = S();
    ++s.counts[static_cast<size_t>(fn)];
    if (s.mode == Mode::kCount) return nullptr;
    s.calls.push_back(Call{});
    s.calls.back().fn = fn;
    // Points into the vector, so it holds only until the next Open, which may move the records;
    // each recorded function fills its record before that. In count mode the result is null, and
    // callers must test it or go through Add and AddValues.
    return &s.calls.back();
}

// Ignores a null record, so the recorded functions need no test of the mode. A double holds every
// GLfloat, GLint and GLenum exactly, so one argument type serves for all.
void Add(Call* c, Kind kind, double value) {
    if (c) c->args.push_back(Arg{kind, value});
}

// Copies the values, since the caller may reuse or free its array after the GL call. The array
// must hold at least n floats; in count mode it is not read.
void AddValues(Call* c, const GLfloat* values, int n) {
    if (c) c->values.assign(values, values + n);
}

// Called by the cylinder, cube and sphere, the shapes that count as unlit if GL_LIGHTING is off at
// that moment.
void Solid() {
    if (!S().lighting) ++S().unlitSolids;
}

// How many floats GL reads for a material or light parameter.
int MaterialValues(GLenum pname) {
    switch (pname) {
        case GL_SHININESS: return 1;
        case GL_COLOR_INDEXES: return 3;
        default: return 4;
    }
}

// The count must not exceed what GL itself reads, or AddValues would run past the caller's array.
// The default of 1 covers the single-valued parameters, such as the spot cutoff and the
// attenuations.
int LightValues(GLenum pname) {
    switch (pname) {
        case GL_AMBIENT:
        case GL_DIFFUSE:
        case GL_SPECULAR:
        case GL_POSITION: return 4;
        case GL_SPOT_DIRECTION: return 3;
        default: return 1;
    }
}

// Only GL_LIGHTING is followed. Switching GL_LIGHT0 on or off is recorded but does not affect the
// count of unlit solids.
void Enable(GLenum cap, bool on) {
    if (cap == GL_LIGHTING) S().lighting = on;
}

// Writes the shortest text that reads back as the same value, independent of the locale. Short can
// mean an exponent: 100000 becomes 1e+05, for integer arguments as well.
std::string Number(double v, Kind kind) {
    char buffer[64];
    std::to_chars_result r;
    // A float must be narrowed again first: 0.1f held as a double would print as
    // 0.10000000149011612, but as a float it prints as 0.1.
    if (kind == Kind::kFloat)
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v));
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the string's end comes from r.ptr.
    return std::string(buffer, r.ptr);
}

// Needs the function as well as the value, because primitive modes are small numbers that mean
// other things elsewhere: 1 is GL_LINES to glBegin but also GL_ONE.
std::string EnumName(Fn fn, GLenum e) {
    struct Named {
        GLenum value;
        const char* name;
    };
    static const Named kPrimitives[] = {{GL_POINTS, "GL_POINTS"},         {GL_LINES, "GL_LINES"},
                                        {GL_LINE_LOOP, "GL_LINE_LOOP"},   {GL_LINE_STRIP, "GL_LINE_STRIP"},
                                        {GL_TRIANGLES, "GL_TRIANGLES"},   {GL_QUADS, "GL_QUADS"},
                                        {GL_POLYGON, "GL_POLYGON"}};
    static const Named kOthers[] = {
        {GL_FRONT, "GL_FRONT"},           {GL_BACK, "GL_BACK"},
        {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
        {GL_AMBIENT, "GL_AMBIENT"},       {GL_DIFFUSE, "GL_DIFFUSE"},
        {GL_SPECULAR, "GL_SPECULAR"},     {GL_EMISSION, "GL_EMISSION"},
        {GL_SHININESS, "GL_SHININESS"},   {GL_AMBIENT_AND_DIFFUSE, "GL_AMBIENT_AND_DIFFUSE"},
        {GL_POSITION, "GL_POSITION"},     {GL_SPOT_DIRECTION, "GL_SPOT_DIRECTION"},
        {GL_LIGHTING, "GL_LIGHTING"},     {GL_LIGHT0, "GL_LIGHT0"},
        {GL_LIGHT1, "GL_LIGHT1"},         {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
        {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"},
        {GL_CULL_FACE, "GL_CULL_FACE"},   {GL_NORMALIZE, "GL_NORMALIZE"},
        {GL_FILL, "GL_FILL"},             {GL_LINE, "GL_LINE"},
        {GL_POINT, "GL_POINT"},           {GL_SMOOTH, "GL_SMOOTH"},
        {GL_FLAT, "GL_FLAT"},             {GL_MODELVIEW, "GL_MODELVIEW"},
        {GL_PROJECTION, "GL_PROJECTION"}, {GL_TEXTURE, "GL_TEXTURE"}};
    if (fn == Fn::glBegin) {
        for (const Named& n : kPrimitives)
            if (n.value == e) return n.name;
    } else {
        for (const Named& n : kOthers)
            if (n.value == e) return n.name;
    }
    // A value that is not in the chosen table comes out in hexadecimal; GL_TRIANGLE_STRIP, for
    // example, gives 0x5.
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, e, 16);
    return "0x" + std::string(buffer, r.ptr);
}

// Joins the names of the set bits with '|', in table order. Each named bit is cleared as it is
// written, so what remains is unnamed and goes last as a decimal number: colour, depth and bit 1
// give GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT|1.
std::string Bits(GLbitfield bits) {
    struct Named {
        GLbitfield value;
        const char* name;
    };
    static const Named kBits[] = {{GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
                                  {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
                                  {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"},
                                  {GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT"}};
    std::string out;
    for (const Named& n : kBits) {
        if (!(bits & n.value)) continue;
        if (!out.empty()) out += '|';
        out += n.name;
        bits &= ~n.value;
    }
    // An empty mask also comes here, so that it prints as 0 and not as an empty argument.
    if (bits || out.empty()) {
        if (!out.empty()) out += '|';
        out += std::to_string(bits);
    }
    return out;
}

// Addresses change from run to run, so Describe prints a fixed word in their place. gluNewQuadric
// and glutInit store an address too, but get no word and so show nothing of it.
const char* AddressToken(Fn fn) {
    switch (fn) {
        case Fn::gluCylinder:
        case Fn::gluDeleteQuadric: return "quadric";
        case Fn::glutDisplayFunc:
        case Fn::glutReshapeFunc:
        case Fn::glutKeyboardFunc:
        case Fn::glutIdleFunc: return "callback";
        default: return nullptr;
    }
}

}  // namespace

// Indexed by the value of fn, so the order of GLREC_FUNCTIONS must match the order of the Fn
// enumerators.
const char* NameOf(Fn fn) {
    static const char* const kNames[] = {
#define GLREC_NAME(name) #name,
        GLREC_FUNCTIONS(GLREC_NAME)
#undef GLREC_NAME
    };
    return kNames[static_cast<size_t>(fn)];
}

// Starts a new recording in the given mode. Matrix depth, lighting and quadrics carry on, so a
// test can drop the calls of its set-up and keep the state they led to.
void Reset(Mode mode) {
    State& s = S();
    s.mode = mode;
    s.calls.clear();
    // clear() keeps the capacity; this asks for the memory of a long recording back.
    s.calls.shrink_to_fit();
    s.counts.fill(0);
}

// A reference to the live list, not a copy: later GL calls add to it and Reset empties it.
const std::vector<Call>& Calls() { return S().calls; }
uint64_t CountOf(Fn fn) { return S().counts[static_cast<size_t>(fn)]; }

// Sums the counters, not the list, so it works in count mode too.
uint64_t TotalCalls() {
    uint64_t total = 0;
    for (uint64_t c : S().counts) total += c;
    return total;
}

int MatrixDepth() { return S().matrixDepth; }
int LowestMatrixDepth() { return S().lowestMatrixDepth; }
bool LightingEnabled() { return S().lighting; }
uint64_t UnlitSolids() { return S().unlitSolids; }
int LiveQuadrics() { return static_cast<int>(S().liveQuadrics.size()); }
uint64_t BadQuadricUses() { return S().badQuadricUses; }

// Leaves liveQuadrics alone, because the program may still hold those pointers. Forgetting them
// would make a later, correct gluDeleteQuadric count as a bad use and leave the object undeleted.
void ResetState() {
    State& s = S();
    s.matrixDepth = 0;
    s.lowestMatrixDepth = 0;
    s.lighting = false;
    s.unlitSolids = 0;
    s.badQuadricUses = 0;
}

// Turns a call into one line of text: address word, arguments, float array in brackets, then
// quoted strings, as in glLightfv(GL_LIGHT0, GL_POSITION, [0, 1, 0, 0]).
std::string Describe(const Call& call) {
    std::string out = NameOf(call.fn);
    out += '(';
    bool first = true;
    // Puts a comma before every item but the first, whichever group the first item comes from.
    auto separate = [&] {
        if (!first) out += ", ";
        first = false;
    };
    if (const char* token = AddressToken(call.fn)) {
        separate();
        out += token;
    }
    for (const Arg& a : call.args) {
        separate();
        switch (a.kind) {
            case Kind::kEnum: out += EnumName(call.fn, static_cast<GLenum>(a.value)); break;
            case Kind::kBits: out += Bits(static_cast<GLbitfield>(a.value)); break;
            default: out += Number(a.value, a.kind); break;
        }
    }
    if (!call.values.empty()) {
        separate();
        out += '[';
        for (size_t i = 0; i < call.values.size(); ++i) {
            if (i) out += ", ";
            out += Number(call.values[i], Kind::kFloat);
        }
        out += ']';
    }
    for (const std::string& t : call.texts) {
        separate();
        out += '"' + t + '"';
    }
    out += ')';
    return out;
}

std::vector<std::string> Describe(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const Call& c : calls) out.push_back(Describe(c));
    return out;
}

// Formats a float just as Describe does, so expected text can be built from computed values.
std::string FloatText(float v) { return Number(v, Kind::kFloat); }

std::vector<std::string> Names(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const Call& c : calls) out.push_back(NameOf(c.fn));
    return out;
}

}  // namespace glrec

using glrec::Fn;
using glrec::Kind;

extern "C" {

// OpenGL

void glBegin(GLenum mode) { glrec::Add(glrec::Open(Fn::glBegin), Kind::kEnum, mode); }

void glClear(GLbitfield mask) { glrec::Add(glrec::Open(Fn::glClear), Kind::kBits, mask); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    glrec::Call* c = glrec::Open(Fn::glColor3f);
    for (GLfloat v : {red, green, blue}) glrec::Add(c, Kind::kFloat, v);
}

// The tracked state changes in both modes, because Enable does not depend on the record that Open
// may return.
void glDisable(GLenum cap) {
    glrec::Add(glrec::Open(Fn::glDisable), Kind::kEnum, cap);
    glrec::Enable(cap, false);
}

void glEnable(GLenum cap) {
    glrec::Add(glrec::Open(Fn::glEnable), Kind::kEnum, cap);
    glrec::Enable(cap, true);
}

void glEnd(void) { glrec::Open(Fn::glEnd); }

void glFlush(void) { glrec::Open(Fn::glFlush); }

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    glrec::Call* c = glrec::Open(Fn::glLightfv);
    glrec::Add(c, Kind::kEnum, light);
    glrec::Add(c, Kind::kEnum, pname);
    // pname decides how many floats are copied: four for GL_POSITION, three for GL_SPOT_DIRECTION.
    glrec::AddValues(c, params, glrec::LightValues(pname));
}

void glLoadIdentity(void) { glrec::Open(Fn::glLoadIdentity); }

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    glrec::Call* c = glrec::Open(Fn::glMaterialfv);
    glrec::Add(c, Kind::kEnum, face);
    glrec::Add(c, Kind::kEnum, pname);
    glrec::AddValues(c, params, glrec::MaterialValues(pname));
}

void glMatrixMode(GLenum mode) { glrec::Add(glrec::Open(Fn::glMatrixMode), Kind::kEnum, mode); }

void glMultMatrixf(const GLfloat* m) { glrec::AddValues(glrec::Open(Fn::glMultMatrixf), m, 16); }

void glPolygonMode(GLenum face, GLenum mode) {
    glrec::Call* c = glrec::Open(Fn::glPolygonMode);
    glrec::Add(c, Kind::kEnum, face);
    glrec::Add(c, Kind::kEnum, mode);
}

// One depth serves for all matrix modes, as glMatrixMode does not switch it. A pop with nothing
// pushed is not refused but takes the depth below 0.
void glPopMatrix(void) {
    glrec::Open(Fn::glPopMatrix);
    glrec::State& s = glrec::S();
    if (--s.matrixDepth < s.lowestMatrixDepth) s.lowestMatrixDepth = s.matrixDepth;
}

void glPushMatrix(void) {
    glrec::Open(Fn::glPushMatrix);
    ++glrec::S().matrixDepth;
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    glrec::Call* c = glrec::Open(Fn::glRotatef);
    for (GLfloat v : {angle, x, y, z}) glrec::Add(c, Kind::kFloat, v);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    glrec::Call* c = glrec::Open(Fn::glScalef);
    for (GLfloat v : {x, y, z}) glrec::Add(c, Kind::kFloat, v);
}

void glShadeModel(GLenum mode) { glrec::Add(glrec::Open(Fn::glShadeModel), Kind::kEnum, mode); }

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    glrec::Call* c = glrec::Open(Fn::glTranslatef);
    for (GLfloat v : {x, y, z}) glrec::Add(c, Kind::kFloat, v);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    glrec::Call* c = glrec::Open(Fn::glVertex3f);
    for (GLfloat v : {x, y, z}) glrec::Add(c, Kind::kFloat, v);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    glrec::Call* c = glrec::Open(Fn::glViewport);
    // The braced list needs a single element type; this works because GLint and GLsizei are both
    // int.
    for (GLint v : {x, y, width, height}) glrec::Add(c, Kind::kInt, v);
}

// GLU

void gluCylinder(GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
    glrec::Call* c = glrec::Open(Fn::gluCylinder);
    if (c) c->address = quad;
    for (GLdouble v : {base, top, height}) glrec::Add(c, Kind::kDouble, v);
    glrec::Add(c, Kind::kInt, slices);
    glrec::Add(c, Kind::kInt, stacks);
    glrec::Solid();
    // The pointer is only looked up, not followed, so a deleted or null quadric can be counted
    // without touching its memory.
    if (!glrec::S().liveQuadrics.count(quad)) ++glrec::S().badQuadricUses;
}

void gluDeleteQuadric(GLUquadric* quad) {
    glrec::Call* c = glrec::Open(Fn::gluDeleteQuadric);
    if (c) c->address = quad;
    // erase returns 1 only for a live quadric, and removes it at once, so each object is deleted
    // at most once however often it is passed in.
    if (glrec::S().liveQuadrics.erase(quad) == 1)
        delete quad;
    else
        ++glrec::S().badQuadricUses;  // freeing it again would be a double free
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    glrec::Call* c = glrec::Open(Fn::gluLookAt);
    // The order eye, centre, up gives the argument numbers 0 to 8 by which a test reads the call.
    for (GLdouble v : {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ})
        glrec::Add(c, Kind::kDouble, v);
}

GLUquadric* gluNewQuadric(void) {
    // A real allocation, so quadrics alive at the same time have distinct addresses. The caller
    // owns it until gluDeleteQuadric.
    GLUquadric* quad = new GLUquadric{0};
    glrec::Call* c = glrec::Open(Fn::gluNewQuadric);
    if (c) c->address = quad;
    glrec::S().liveQuadrics.insert(quad);
    return quad;
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    glrec::Call* c = glrec::Open(Fn::gluPerspective);
    for (GLdouble v : {fovy, aspect, zNear, zFar}) glrec::Add(c, Kind::kDouble, v);
}

// GLUT

int glutCreateWindow(const char* title) {
    glrec::Call* c = glrec::Open(Fn::glutCreateWindow);
    if (c) c->texts.push_back(title);
    // GLUT numbers its windows from 1, so the caller sees a plausible identifier.
    return 1;
}

void glutDisplayFunc(void (*callback)(void)) {
    glrec::Call* c = glrec::Open(Fn::glutDisplayFunc);
    // The callback is stored as an address and not called from here; a test that wants a frame
    // must call the handler itself.
    if (c) c->address = reinterpret_cast<const void*>(callback);
}

void glutIdleFunc(void (*callback)(void)) {
    glrec::Call* c = glrec::Open(Fn::glutIdleFunc);
    if (c) c->address = reinterpret_cast<const void*>(callback);
}

// Records argc and copies the argument strings. Unlike GLUT's own glutInit, it removes no options
// from the argument list.
void glutInit(int* pargc, char** argv) {
    glrec::Call* c = glrec::Open(Fn::glutInit);
    // Needed because the lines below write to the record directly; in count mode there is none.
    if (!c) return;
    c->address = pargc;
    glrec::Add(c, Kind::kInt, *pargc);
    for (int i = 0; i < *pargc; ++i) c->texts.push_back(argv[i]);
}

void glutInitDisplayMode(unsigned int displayMode) {
    glrec::Add(glrec::Open(Fn::glutInitDisplayMode), Kind::kUnsigned, displayMode);
}

void glutInitWindowSize(int width, int height) {
    glrec::Call* c = glrec::Open(Fn::glutInitWindowSize);
    glrec::Add(c, Kind::kInt, width);
    glrec::Add(c, Kind::kInt, height);
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    glrec::Call* c = glrec::Open(Fn::glutKeyboardFunc);
    if (c) c->address = reinterpret_cast<const void*>(callback);
}

// Only notes the request and returns, so the caller carries on and the test can look at the count.
void glutLeaveMainLoop(void) { glrec::Open(Fn::glutLeaveMainLoop); }

void glutReshapeFunc(void (*callback)(int, int)) {
    glrec::Call* c = glrec::Open(Fn::glutReshapeFunc);
    if (c) c->address = reinterpret_cast<const void*>(callback);
}

void glutSolidCube(double size) {
    glrec::Add(glrec::Open(Fn::glutSolidCube), Kind::kDouble, size);
    glrec::Solid();
}

void glutSolidSphere(double radius, GLint slices, GLint stacks) {
    glrec::Call* c = glrec::Open(Fn::glutSolidSphere);
    glrec::Add(c, Kind::kDouble, radius);
    glrec::Add(c, Kind::kInt, slices);
    glrec::Add(c, Kind::kInt, stacks);
    glrec::Solid();
}

void glutSwapBuffers(void) { glrec::Open(Fn::glutSwapBuffers); }

}  // extern "C"
