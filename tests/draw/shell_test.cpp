// The viewer shell's callbacks without a window: InitWindow, OnReshape, OnDisplay and
// OnKeyboard on the real g_camera and g_scene, with the OpenGL and GLUT calls recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kit/phys_kit.h"
#include "recorder/gl_recorder.h"
#include "scene/random.h"
#include "support/owned_scene.h"
#include "viewer/shell.h"

namespace {

using drawtest::OwnedScene;
using glrec::Fn;
using Strings = std::vector<std::string>;

// Spelled out a second time instead of reusing kWindowTitle, so that a change to the shell's title
// fails the InitWindow test.
const char* const kTitle = "Plovent testing environment - Simple Sample- W,A,S,D to move";

// Compares every rigid body's pose and velocity bit for bit: the same set-up stepped the
// same number of times in the same process gives the same numbers.
::testing::AssertionResult SameBodies(const PhysicsScene& actual, const PhysicsScene& expected) {
    if (actual.rigidCount != expected.rigidCount)
        return ::testing::AssertionFailure()
               << "rigidCount " << actual.rigidCount << " vs " << expected.rigidCount;
    // Walks the slots by capacity, because rigidCount also counts refused bodies and can pass the
    // end: 201 after 'p' with 200 slots.
    for (int32_t i = 0; i < actual.rigidCapacity; ++i) {
        const PhysRigidBody a = actual.rigidBodies[i], e = expected.rigidBodies[i];
        if (!a && !e) continue;
        if (!a || !e) return ::testing::AssertionFailure() << "slot " << i << " differs in null";
        const PhysTransform ta = GetTransform(a), te = GetTransform(e);
        const PhysVec va = GetVelocity(a), ve = GetVelocity(e);
        // Compares bytes, not values: 0 and -0 differ, equal NaN patterns match, and the unused
        // fourth words count as well.
        if (std::memcmp(&ta, &te, sizeof ta) != 0 || std::memcmp(&va, &ve, sizeof va) != 0)
            return ::testing::AssertionFailure()
                   << "body " << i << " at y " << ta.position.y << " with vy " << va.y
                   << ", expected y " << te.position.y << " with vy " << ve.y;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameCamera(const Camera& a, const Camera& e) {
    // Unlike the bodies, the camera is compared by value: -0 equals 0, and a NaN component always
    // counts as a difference.
    const Vec3* av[4] = {&a.view, &a.right, &a.up, &a.position};
    const Vec3* ev[4] = {&e.view, &e.right, &e.up, &e.position};
    const char* names[4] = {"view", "right", "up", "position"};
    for (int i = 0; i < 4; ++i)
        if (av[i]->x != ev[i]->x || av[i]->y != ev[i]->y || av[i]->z != ev[i]->z)
            return ::testing::AssertionFailure()
                   << names[i] << " is (" << av[i]->x << ", " << av[i]->y << ", " << av[i]->z
                   << "), expected (" << ev[i]->x << ", " << ev[i]->y << ", " << ev[i]->z << ")";
    return ::testing::AssertionSuccess();
}

// Builds both the shell's starting camera and the expected one, so the two go through the same
// arithmetic and can be compared exactly.
Camera StartCamera() {
    Camera camera;
    camera.Move(MakeVec3(0.0f, 0.0f, 80.0f));
    return camera;
}

// The state that main leaves before GLUT's loop: the camera at (0, 0, 80), the scene set
// up. Each test starts from it afresh, and from an empty recording.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        // g_scene is a global that outlives each fixture, so whatever it still holds is released
        // before it is set up again.
        drawtest::ReleaseScene(g_scene);
        g_camera = StartCamera();
        g_scene.SetupScene();
        twin->SetupScene();
        // Last, so that nothing recorded during the set-up reaches a test that expects an empty
        // list.
        glrec::ResetState();
        glrec::Reset();
    }
    void TearDown() override { drawtest::ReleaseScene(g_scene); }

    // A member, so gtest's new fixture object for each test brings a new twin, with no steps
    // behind it.
    OwnedScene twin;  // the same set-up, stepped by hand for comparison
};

TEST_F(Shell, InitWindowOpensTheWindowThenSetsTheFixedState) {
    char program[] = "plovent-test";
    char option[] = "--foo";
    char* argv[] = {program, option, nullptr};
    int argc = 2;
    InitWindow(argc, argv, kWindowTitle, 700, 700);

    EXPECT_STREQ(kWindowTitle, kTitle);
    const auto& calls = glrec::Calls();
    // The order is part of the check: glutInit comes before the other GLUT calls, and the gl calls
    // need the context that glutCreateWindow makes.
    EXPECT_EQ(glrec::Describe(calls),
              // Display mode 18: GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH.
              (Strings{"glutInit(2, \"plovent-test\", \"--foo\")", "glutInitDisplayMode(18)",
                       "glutInitWindowSize(700, 700)", "glutCreateWindow(\"" + std::string(kTitle) + "\")",
                       "glutDisplayFunc(callback)", "glutReshapeFunc(callback)",
                       "glutKeyboardFunc(callback)", "glutIdleFunc(callback)",
                       "glShadeModel(GL_SMOOTH)", "glEnable(GL_DEPTH_TEST)",
                       "glEnable(GL_LIGHTING)", "glEnable(GL_LIGHT0)"}));
    ASSERT_EQ(calls.size(), 12u);
    // glutInit takes argc by pointer and may lower it as it removes options, so the caller's count
    // must not be the one it is given.
    EXPECT_NE(calls[0].address, static_cast<const void*>(&argc)) << "InitWindow's own argc";
    // Describe writes every callback as "callback", so only the addresses show which function went
    // where.
    EXPECT_EQ(calls[4].address, reinterpret_cast<const void*>(&OnDisplay));
    EXPECT_EQ(calls[5].address, reinterpret_cast<const void*>(&OnReshape));
    EXPECT_EQ(calls[6].address, reinterpret_cast<const void*>(&OnKeyboard));
    EXPECT_EQ(calls[7].address, reinterpret_cast<const void*>(&OnDisplay)) << "idle draws too";
}

struct ReshapeCase {
    std::string name;
    int width, height;
    double aspect;  // 0: nothing may be called
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside Shell's.
class Reshape : public Shell, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(Reshape, ProjectionAndViewport) {
    const ReshapeCase& c = GetParam();
    OnReshape(c.width, c.height);
    const auto& calls = glrec::Calls();
    if (c.aspect == 0.0) {
        EXPECT_TRUE(calls.empty()) << "a zero size keeps the previous projection and viewport";
        return;
    }
    ASSERT_EQ(glrec::Names(calls), (Strings{"glMatrixMode", "glLoadIdentity", "gluPerspective",
                                            "glMatrixMode", "glViewport"}));
    EXPECT_EQ(glrec::Describe(calls[0]), "glMatrixMode(GL_PROJECTION)");
    EXPECT_EQ(calls[2].Num(0), 40.0);
    // Exact equality holds because both sides divide in double. For 1 by 3, a float quotient
    // widened to double would already differ.
    EXPECT_EQ(calls[2].Num(1), c.aspect);
    EXPECT_EQ(calls[2].Num(2), 1.0);
    EXPECT_EQ(calls[2].Num(3), 500.0);
    // The mode must end on GL_MODELVIEW: a frame selects none itself, so its glLoadIdentity would
    // otherwise wipe out the projection.
    EXPECT_EQ(glrec::Describe(calls[3]), "glMatrixMode(GL_MODELVIEW)");
    EXPECT_EQ(glrec::Describe(calls[4]), "glViewport(0, 0, " + std::to_string(c.width) + ", " +
                                             std::to_string(c.height) + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Reshape,
    ::testing::Values(ReshapeCase{"ZeroHeight", 700, 0, 0.0}, ReshapeCase{"ZeroWidth", 0, 350, 0.0},
                      ReshapeCase{"ZeroBoth", 0, 0, 0.0}, ReshapeCase{"Wide", 700, 350, 2.0},
                      ReshapeCase{"Square", 700, 700, 1.0},
                      ReshapeCase{"SevenSixths", 700, 600, 700.0 / 600.0},
                      // An integer division would give 0.
                      ReshapeCase{"Tall", 1, 3, 1.0 / 3.0}),
    [](const ::testing::TestParamInfo<ReshapeCase>& info) { return info.param.name; });

const Strings kFrameOpen = {"glClear(GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT)", "glLoadIdentity()"};
// The fourth word 0 makes this a direction, not a point. OpenGL transforms it by the current
// modelview matrix, so it has to follow the view to stay fixed in the world.
const Strings kLight = {"glLightfv(GL_LIGHT0, GL_AMBIENT, [0.5, 0.5, 0.5, 1])",
                        "glLightfv(GL_LIGHT0, GL_POSITION, [-2, 1, 3, 0])"};
const Strings kFrameClose = {"glFlush()", "glutSwapBuffers()"};

// What one frame must record: the view, the light, then the scene drawn after one step.
Strings ExpectedFrame(const Camera& camera, PhysicsScene& steppedTwin) {
    // Builds the expected text by running ApplyView and Draw through the same recorder, which
    // erases what was there. Callers must copy their own calls first and must already have stepped
    // the twin. The result checks order and completeness; the view and scene calls themselves are
    // checked only against the same code.
    glrec::Reset();
    camera.ApplyView();
    const Strings view = glrec::Describe(glrec::Calls());
    glrec::Reset();
    steppedTwin.Draw();
    const Strings scene = glrec::Describe(glrec::Calls());
    glrec::Reset();
    Strings out = kFrameOpen;
    for (const Strings* part : {&view, &kLight, &scene, &kFrameClose})
        out.insert(out.end(), part->begin(), part->end());
    return out;
}

TEST_F(Shell, OneFrameClearsViewsLightsStepsDrawsAndSwaps) {
    OnDisplay();
    const Strings frame = glrec::Describe(glrec::Calls());
    ASSERT_GT(frame.size(), 9u);
    // Index 2 follows the two opening calls. The eye is at z = 80 and the target one unit along
    // the view direction, at 79.
    EXPECT_EQ(frame[2], "gluLookAt(0, 0, 80, 0, 0, 79, 0, 1, 0)");
    twin->Step(0.02f);
    EXPECT_TRUE(SameBodies(g_scene, *twin)) << "one step of 0.02 s";
    // Had the shell drawn before stepping, its body matrices would be those of the unstepped pose
    // and differ from the twin's.
    EXPECT_EQ(frame, ExpectedFrame(g_camera, *twin)) << "the scene is drawn after its step";
    EXPECT_FALSE(glrec::LightingEnabled()) << "the spring left lighting off";
    EXPECT_EQ(glrec::UnlitSolids(), 0u);
    EXPECT_EQ(glrec::MatrixDepth(), 0);
}

TEST_F(Shell, FramesKeepSteppingTheScene) {
    for (int i = 0; i < 5; ++i) OnDisplay();
    for (int i = 0; i < 5; ++i) twin->Step(0.02f);
    EXPECT_TRUE(SameBodies(g_scene, *twin));
    EXPECT_EQ(glrec::CountOf(Fn::glutSwapBuffers), 5u);
    // Frames rely on the modelview mode that OnReshape leaves selected.
    EXPECT_EQ(glrec::CountOf(Fn::glMatrixMode), 0u) << "a frame selects no matrix mode";
}

struct KeyCase {
    std::string name;
    unsigned char key;
    std::function<void(Camera&)> camera;  // empty: no camera key, no frame
};

class Keys : public Shell, public ::testing::WithParamInterface<KeyCase> {};

// Every key reaches the scene first; a camera key then moves the camera and draws exactly
// one frame at once, which steps the scene once; any other key draws nothing.
TEST_P(Keys, EachKeyReachesTheSceneAndOnlyCameraKeysDraw) {
    const KeyCase& c = GetParam();
    // The generator is shared by both scenes, so it is seeded again before the twin gets the key;
    // otherwise any random numbers used would differ between the two.
    SeedRandom(1234);
    OnKeyboard(c.key, 17, 42);
    // A copy, not a reference: ExpectedFrame below resets the recording.
    const std::vector<glrec::Call> calls = glrec::Calls();

    Camera expectedCamera = StartCamera();
    if (c.camera) c.camera(expectedCamera);
    EXPECT_TRUE(SameCamera(g_camera, expectedCamera));
    SeedRandom(1234);
    // The twin follows the shell's order, key first and then the step, so a push from the key
    // already acts in that step.
    twin->OnKey(c.key);
    const int frames = c.camera ? 1 : 0;
    for (int i = 0; i < frames; ++i) twin->Step(0.02f);
    EXPECT_TRUE(SameBodies(g_scene, *twin));
    if (c.camera)
        EXPECT_EQ(glrec::Describe(calls), ExpectedFrame(expectedCamera, *twin))
            << "the frame shows the moved camera";
    else
        EXPECT_TRUE(calls.empty()) << "no frame, no call: " << glrec::Describe(calls).size();
}

// The operation's own text becomes the case name, so its brackets, signs and dots have to be
// replaced before gtest will accept it.
#define CAMERA_KEY(k, op) KeyCase{#op, k, [](Camera& camera) { camera.op; }}

// Upper-case letters and other bytes stand beside the camera keys to show that matching is exact:
// 'W' moves nothing and draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Shell, Keys,
    ::testing::Values(CAMERA_KEY('w', MoveForward(-1.0f)), CAMERA_KEY('s', MoveForward(1.0f)),
                      CAMERA_KEY('a', Yaw(5.0f)), CAMERA_KEY('d', Yaw(-5.0f)),
                      CAMERA_KEY('x', Pitch(5.0f)), CAMERA_KEY('y', Pitch(-5.0f)),
                      CAMERA_KEY('n', Roll(5.0f)), CAMERA_KEY('m', Roll(-5.0f)),
                      CAMERA_KEY('v', Strafe(1.0f)), CAMERA_KEY('c', Strafe(-1.0f)),
                      CAMERA_KEY('r', MoveUp(1.0f)), CAMERA_KEY('f', MoveUp(-1.0f)),
                      KeyCase{"Spheres", 'p', nullptr}, KeyCase{"PushLeft", 'i', nullptr},
                      KeyCase{"PushRight", 'o', nullptr}, KeyCase{"PushUp", 'k', nullptr},
                      KeyCase{"UpperW", 'W', nullptr}, KeyCase{"UpperS", 'S', nullptr},
                      KeyCase{"UpperA", 'A', nullptr}, KeyCase{"UpperX", 'X', nullptr},
                      KeyCase{"UpperP", 'P', nullptr}, KeyCase{"UpperK", 'K', nullptr},
                      KeyCase{"Q", 'q', nullptr}, KeyCase{"Space", ' ', nullptr},
                      KeyCase{"Nul", 0, nullptr}, KeyCase{"Return", '\r', nullptr},
                      KeyCase{"Delete", 127, nullptr}, KeyCase{"Byte255", 255, nullptr}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // gtest allows only letters, digits and underscores, and names must be unique.
        // MoveForward(-1.0f) at index 0 becomes MoveForward__1_0f__0; the index keeps names apart
        // even if two clean up to the same text.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name + "_" + std::to_string(info.index);
    });

#undef CAMERA_KEY

TEST_F(Shell, SpheresKeyFillsTheTableWithoutAFrame) {
    const int32_t before = g_scene.rigidCount;
    OnKeyboard('p', 0, 0);
    // The total does not depend on how many bodies the set-up made, since the spheres only fill
    // what is left of the 200 slots.
    EXPECT_EQ(g_scene.rigidCount, 201) << "199 spheres and the first refusal, from " << before;
    EXPECT_EQ(glrec::CountOf(Fn::glutSwapBuffers), 0u);
}

TEST_F(Shell, HoldingACameraKeyDrawsAFramePerRepeat) {
    for (int i = 0; i < 3; ++i) OnKeyboard('w', 0, 0);
    // 80 less one unit per press; these values are exact in float, so no tolerance is needed.
    EXPECT_EQ(g_camera.position.z, 77.0f);
    for (int i = 0; i < 3; ++i) twin->Step(0.02f);
    EXPECT_TRUE(SameBodies(g_scene, *twin));
    EXPECT_EQ(glrec::CountOf(Fn::glutSwapBuffers), 3u);
}

// Esc leaves GLUT's loop and draws nothing; the scene still sees the key first.
TEST_F(Shell, EscLeavesTheMainLoopAndDrawsNothing) {
    OnKeyboard(27, 0, 0);
    EXPECT_EQ(glrec::Describe(glrec::Calls()), (Strings{"glutLeaveMainLoop()"}));
    EXPECT_TRUE(SameCamera(g_camera, StartCamera()));
    // The twin never gets the key or a step, so equality here shows that Esc changes no body as
    // well as running no frame.
    EXPECT_TRUE(SameBodies(g_scene, *twin));
}

}  // namespace
