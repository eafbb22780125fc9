// The camera's moves and turns, its Vec3 helpers, and what it hands to gluLookAt.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "recorder/gl_recorder.h"
#include "viewer/camera.h"

namespace {

// Pi / 180. It stays in double so that SinDeg and CosDeg round to float only once, at their final
// cast.
constexpr double kDegree = 0.017453292519943295;

// Sine and cosine as the camera takes them: in double, then rounded to float.
float SinDeg(double degrees) { return static_cast<float>(std::sin(degrees * kDegree)); }
float CosDeg(double degrees) { return static_cast<float>(std::cos(degrees * kDegree)); }

// cos 90 degrees in double is about 6.1e-17; in float from a float angle it would be about
// -4.4e-8. The 90-degree cases below compare exactly, so they tell the two apart.
const float k = CosDeg(90.0);
// About 0.08716; with c5, about 0.99619, it makes up the expected vectors of the 5-degree turns.
// Both are initialised in file order, so kPitchedView, which is computed from them at namespace
// scope, has to stay below them.
const float s5 = SinDeg(5.0);
const float c5 = CosDeg(5.0);

// The frame expected of a fresh Camera, with right = view x up: (0, 0, -1) x (0, 1, 0) = (1, 0,
// 0). Rows use these constants for whatever their operations must leave alone.
const Vec3 kView{0.0f, 0.0f, -1.0f};
const Vec3 kRight{1.0f, 0.0f, 0.0f};
const Vec3 kUp{0.0f, 1.0f, 0.0f};
const Vec3 kOrigin{0.0f, 0.0f, 0.0f};

::testing::AssertionResult Near(const char* what, const Vec3& actual, const Vec3& expected,
                                float tolerance) {
    // Copied into arrays so that one loop can apply the same rule to each component and stop at
    // the first that fails.
    const float a[3] = {actual.x, actual.y, actual.z};
    const float e[3] = {expected.x, expected.y, expected.z};
    for (int i = 0; i < 3; ++i) {
        // NaN equals nothing, itself included, so an expected NaN needs its own test. A NaN in the
        // actual value alone fails both other comparisons. At tolerance 0 the test is ==, under
        // which -0.0 matches 0.0, so rows need not care about the sign of a zero.
        const bool ok = std::isnan(e[i]) ? std::isnan(a[i])
                                         : (tolerance == 0.0f ? a[i] == e[i]
                                                              : std::fabs(a[i] - e[i]) <= tolerance);
        if (!ok)
            return ::testing::AssertionFailure()
                   << what << " is (" << actual.x << ", " << actual.y << ", " << actual.z
                   << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                   << ")" << (tolerance == 0.0f ? " exactly" : " within tolerance");
    }
    return ::testing::AssertionSuccess();
}

// One row of the table: operations for a fresh camera and the whole state expected afterwards.
// Each row gives all four vectors, so a turn that disturbs a vector it should leave alone fails
// too. The name becomes part of the gtest name, so it must be unique and hold only letters, digits
// and underscores.
struct CameraCase {
    std::string name;
    std::function<void(Camera&)> act;
    // The rows are brace-initialised by position, so changing the order of these fields silently
    // changes what the rows expect.
    Vec3 view, right, up, position;
    float tolerance;  // 0: exact
};

class CameraCases : public ::testing::TestWithParam<CameraCase> {};

// Each row runs on its own new camera. The checks are EXPECT, not ASSERT, so one run reports every
// vector that is wrong, which helps to tell a bad turn from a bad rebuild.
TEST_P(CameraCases, FrameAndPositionAfterTheOperations) {
    const CameraCase& c = GetParam();
    Camera camera;
    c.act(camera);
    EXPECT_TRUE(Near("view", camera.view, c.view, c.tolerance));
    EXPECT_TRUE(Near("right", camera.right, c.right, c.tolerance));
    EXPECT_TRUE(Near("up", camera.up, c.up, c.tolerance));
    EXPECT_TRUE(Near("position", camera.position, c.position, c.tolerance));
}

// Floats in [0.5, 1) lie 2^-24, about 6e-8, apart, so 1e-7 admits a result one step off there but
// not two.
const float kRound = 1e-7f;  // float rounding of unit vectors

// The expected values follow one scheme. Pitch: view = cos view + sin up, then up = right x view.
// Yaw: view = cos view - sin right, then right = view x up. Roll: right = cos right + sin up, then
// up = right x view. For example, Pitch(90) gives view = k (0, 0, -1) + (0, 1, 0) = (0, 1, -k),
// and up = (1, 0, 0) x (0, 1, -k) = (0, k, 1).
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraCases,
    ::testing::Values(
        CameraCase{"Fresh", [](Camera&) {}, kView, kRight, kUp, kOrigin, 0.0f},
        CameraCase{"Move", [](Camera& c) { c.Move(MakeVec3(0, 0, 10)); }, kView, kRight, kUp,
                   {0, 0, 10}, 0.0f},
        CameraCase{"MoveTwiceAdds",
                   [](Camera& c) {
                       // The sums 1 - 4 = -3, 2 + 0.5 = 2.5 and 3 + 3 = 6 are exact in float, so
                       // the row can ask for tolerance 0.
                       c.Move(MakeVec3(1, 2, 3));
                       c.Move(MakeVec3(-4, 0.5f, 3));
                   },
                   kView, kRight, kUp, {-3, 2.5f, 6}, 0.0f},
        CameraCase{"MoveForwardPositiveGoesBack", [](Camera& c) { c.MoveForward(1); }, kView,
                   kRight, kUp, {0, 0, 1}, 0.0f},
        CameraCase{"MoveForwardNegativeGoesAhead", [](Camera& c) { c.MoveForward(-1); }, kView,
                   kRight, kUp, {0, 0, -1}, 0.0f},
        CameraCase{"Strafe", [](Camera& c) { c.Strafe(2); }, kView, kRight, kUp, {2, 0, 0}, 0.0f},
        CameraCase{"MoveUp", [](Camera& c) { c.MoveUp(-3); }, kView, kRight, kUp, {0, -3, 0},
                   0.0f},
        CameraCase{"Pitch5", [](Camera& c) { c.Pitch(5); }, {0, s5, -c5}, kRight, {0, c5, s5},
                   kOrigin, kRound},
        CameraCase{"PitchMinus5", [](Camera& c) { c.Pitch(-5); }, {0, -s5, -c5}, kRight,
                   {0, c5, -s5}, kOrigin, kRound},
        CameraCase{"Yaw5TurnsLeft", [](Camera& c) { c.Yaw(5); }, {-s5, 0, -c5}, {c5, 0, -s5},
                   kUp, kOrigin, kRound},
        CameraCase{"Roll5", [](Camera& c) { c.Roll(5); }, kView, {c5, s5, 0}, {-s5, c5, 0},
                   kOrigin, kRound},
        CameraCase{"Pitch90", [](Camera& c) { c.Pitch(90); }, {0, 1, -k}, kRight, {0, k, 1},
                   kOrigin, 0.0f},
        CameraCase{"Yaw90", [](Camera& c) { c.Yaw(90); }, {-1, 0, -k}, {k, 0, -1}, kUp, kOrigin,
                   0.0f},
        CameraCase{"Roll90", [](Camera& c) { c.Roll(90); }, kView, {k, 1, 0}, {-1, k, 0},
                   kOrigin, 0.0f},
        CameraCase{"TurnsByZeroChangeNothing",
                   [](Camera& c) {
                       // With a cosine of exactly 1 and a sine of exactly 0 nothing is rounded, so
                       // even three turns in a row must compare exactly.
                       c.Pitch(0);
                       c.Yaw(0);
                       c.Roll(0);
                   },
                   kView, kRight, kUp, kOrigin, 0.0f},
        CameraCase{"PitchBackAndForth",
                   [](Camera& c) {
                       // Each turn rounds its sine, cosine and products, so the way back is only
                       // expected to end within kRound of the start.
                       c.Pitch(5);
                       c.Pitch(-5);
                   },
                   kView, kRight, kUp, kOrigin, kRound},
        // Pitching past straight up carries on over the top: 180 degrees looks backwards,
        // upside down.
        CameraCase{"PitchOverTheTop",
                   [](Camera& c) {
                       // 36 turns of 5 degrees make 180. Rounding builds up from turn to turn,
                       // which is why this row allows 1e-5 instead of kRound.
                       for (int i = 0; i < 36; ++i) c.Pitch(5);
                   },
                   {0, 0, 1}, kRight, {0, -1, 0}, kOrigin, 1e-5f},
        // Yaw turns about the camera's own up: after rolling 90 degrees that is world -x.
        CameraCase{"YawAboutTheCamerasOwnUp",
                   [](Camera& c) {
                       // Roll(90) leaves right = (k, 1, 0) and up = (-1, k, 0). Yaw(90) then gives
                       // view = k (0, 0, -1) - (k, 1, 0) = (-k, -1, -k). The rebuilt right is (0,
                       // 0, -1) apart from terms in k, about 6e-17, far inside the tolerance.
                       c.Roll(90);
                       c.Yaw(90);
                   },
                   {-k, -1, -k}, {0, 0, -1}, {-1, k, 0}, kOrigin, 1e-7f},
        // The rebuilt vector is a plain cross product, not normalised, and the third vector
        // is left as it is: seen with one vector of the frame stretched.
        CameraCase{"YawRebuildsRightUnnormalised",
                   [](Camera& c) {
                       // The field is overwritten directly. Right then becomes (-1, 0, -k) x (0,
                       // 2, 0) = (2k, 0, -2), of length 2; a normalised rebuild would give length
                       // 1 and fail.
                       c.up = MakeVec3(0, 2, 0);
                       c.Yaw(90);
                   },
                   {-1, 0, -k}, {2 * k, 0, -2}, {0, 2, 0}, kOrigin, 0.0f},
        CameraCase{"PitchRebuildsUpUnnormalised",
                   [](Camera& c) {
                       // Here up becomes (3, 0, 0) x (0, 1, -k) = (0, 3k, 3), while right keeps
                       // its length of 3.
                       c.right = MakeVec3(3, 0, 0);
                       c.Pitch(90);
                   },
                   {0, 1, -k}, {3, 0, 0}, {0, 3 * k, 3}, kOrigin, 0.0f},
        CameraCase{"RollRebuildsUpUnnormalised",
                   [](Camera& c) {
                       // Roll normalises right to (k, 1, 0), and up becomes (k, 1, 0) x (0, 0, -2)
                       // = (-2, 2k, 0). The view keeps its length of 2.
                       c.view = MakeVec3(0, 0, -2);
                       c.Roll(90);
                   },
                   {0, 0, -2}, {k, 1, 0}, {-2, 2 * k, 0}, kOrigin, 0.0f},
        // Moves follow the turned frame: after Yaw(90) forward is world -x.
        CameraCase{"MovesFollowTheTurnedFrame",
                   [](Camera& c) {
                       // The turn must come first. It leaves view = (-1, 0, -k) and right = (k, 0,
                       // -1), so the moves add (-2, 0, -2k), (k, 0, -1) and (0, 4, 0), which sum
                       // to (-2, 4, -1) within the tolerance.
                       c.Yaw(90);
                       c.MoveForward(-2);
                       c.Strafe(1);
                       c.MoveUp(4);
                   },
                   {-1, 0, -k}, {k, 0, -1}, kUp, {-2, 4, -1}, 1e-6f}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

// A long flight: each turn normalises one vector and rebuilds one other, so the frame stays
// orthonormal within rounding; a sign slip in any rebuild would make it fall apart.
TEST(Camera, ALongFlightKeepsTheFrameOrthonormal) {
    Camera camera;
    // The fixed seed makes a failure repeatable with the same standard library; the mapping done
    // by uniform_int_distribution may differ between libraries.
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> pick(0, 5);
    const float kAmounts[2] = {5.0f, -5.0f};
    for (int i = 0; i < 20000; ++i) {
        // The six values pair up: 0 and 1 pitch, 2 and 3 yaw, 4 and 5 roll, with +5 degrees for
        // the even one and -5 for the odd. A 3, for example, is Yaw(-5).
        const int p = pick(random);
        const float a = kAmounts[p % 2];
        if (p < 2) camera.Pitch(a);
        else if (p < 4) camera.Yaw(a);
        else camera.Roll(a);
    }
    auto dot = [](const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // For the first three checks this bounds a squared length, so the length itself may be off by
    // about 5e-5.
    const float tolerance = 1e-4f;
    EXPECT_NEAR(dot(camera.view, camera.view), 1.0f, tolerance);
    EXPECT_NEAR(dot(camera.right, camera.right), 1.0f, tolerance);
    EXPECT_NEAR(dot(camera.up, camera.up), 1.0f, tolerance);
    EXPECT_NEAR(dot(camera.view, camera.right), 0.0f, tolerance);
    EXPECT_NEAR(dot(camera.view, camera.up), 0.0f, tolerance);
    EXPECT_NEAR(dot(camera.right, camera.up), 0.0f, tolerance);
    // right = view x up, the eye-space handedness.
    const Vec3 r = Vec3Cross(camera.view, camera.up);
    // The six dot products would also accept a mirrored frame, such as one with right negated;
    // only this check fixes the handedness.
    EXPECT_TRUE(Near("view x up", r, camera.right, tolerance));
}

// The call under test is wrapped in a function so that it runs inside the test and not while the
// table is being built.
struct VectorCase {
    std::string name;
    std::function<Vec3()> compute;
    Vec3 expected;
};

class VectorCases : public ::testing::TestWithParam<VectorCase> {};

TEST_P(VectorCases, ExactResult) {
    const VectorCase& c = GetParam();
    EXPECT_TRUE(Near(c.name.c_str(), c.compute(), c.expected, 0.0f));
}

// Near reads an expected NaN as "must be NaN". NormalizeNaN expects it in all three components,
// since one NaN makes the length NaN and the length divides each of them.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// 1 + 2^-12: its square minus 1 is 2^-11 + 2^-24, which a float product would round away.
const float kOnePlus = 1.0f + 1.0f / 4096.0f;

// Every row is compared exactly, so the inputs are chosen to have one right float answer. (3, 0,
// 4) has length 5 and must give the floats nearest 0.6 and 0.8. CrossGeneral is (2*6 - 3*5, 3*4 -
// 1*6, 1*5 - 2*4) = (-3, 6, -3).
INSTANTIATE_TEST_SUITE_P(
    Vec3, VectorCases,
    ::testing::Values(
        VectorCase{"NormalizeThreeFour", [] { return Vec3Normalize(MakeVec3(3, 0, 4)); },
                   {0.6f, 0, 0.8f}},
        VectorCase{"NormalizeZero", [] { return Vec3Normalize(MakeVec3(0, 0, 0)); }, {0, 0, 0}},
        VectorCase{"NormalizeNegativeZero", [] { return Vec3Normalize(MakeVec3(0, 0, -0.0f)); },
                   {0, 0, 0}},
        // No threshold, unlike SafeNormalize's squared length of 1e-6.
        VectorCase{"NormalizeShort", [] { return Vec3Normalize(MakeVec3(1e-4f, 0, 0)); },
                   {1, 0, 0}},
        // Squares formed in float would underflow to 0 here, or overflow below.
        VectorCase{"NormalizeTiny", [] { return Vec3Normalize(MakeVec3(0, -1e-30f, 0)); },
                   {0, -1, 0}},
        VectorCase{"NormalizeHuge",
                   [] { return Vec3Normalize(MakeVec3(std::ldexp(3.0f, 100), 0, std::ldexp(-4.0f, 100))); },
                   {0.6f, 0, -0.8f}},
        VectorCase{"NormalizeNaN", [] { return Vec3Normalize(MakeVec3(kNaN, 1, 0)); },
                   {kNaN, kNaN, kNaN}},
        VectorCase{"CrossXY", [] { return Vec3Cross(MakeVec3(1, 0, 0), MakeVec3(0, 1, 0)); },
                   {0, 0, 1}},
        VectorCase{"CrossYX", [] { return Vec3Cross(MakeVec3(0, 1, 0), MakeVec3(1, 0, 0)); },
                   {0, 0, -1}},
        VectorCase{"CrossStartViewUp",
                   [] { return Vec3Cross(MakeVec3(0, 0, -1), MakeVec3(0, 1, 0)); }, {1, 0, 0}},
        VectorCase{"CrossGeneral", [] { return Vec3Cross(MakeVec3(1, 2, 3), MakeVec3(4, 5, 6)); },
                   {-3, 6, -3}},
        VectorCase{"CrossRoundedOnce",
                   [] { return Vec3Cross(MakeVec3(0, kOnePlus, 1), MakeVec3(0, 1, kOnePlus)); },
                   {1.0f / 2048.0f + 1.0f / 16777216.0f, 0, 0}},
        VectorCase{"Scale", [] { return Vec3Scale(MakeVec3(1, -2, 0.5f), -3); }, {-3, 6, -1.5f}},
        VectorCase{"Add", [] { return Vec3Add(MakeVec3(1, 2, 3), MakeVec3(0.5f, -2, 4)); },
                   {1.5f, 0, 7}},
        VectorCase{"Sub", [] { return Vec3Sub(MakeVec3(1, 2, 3), MakeVec3(0.5f, -2, 4)); },
                   {0.5f, 4, -1}}),
    [](const ::testing::TestParamInfo<VectorCase>& info) { return info.param.name; });

// The view after Pitch(5), as the rows above found it within rounding.
const Vec3 kPitchedView = Vec3Normalize(MakeVec3(0, s5, -c5));

struct LookAtCase {
    std::string name;
    std::function<void(Camera&)> act;
    // Held as double because that is what gluLookAt receives; a float widens to double without
    // change, so float expressions can be listed here and still compare exactly.
    std::array<double, 9> expected;  // eye, centre, up
};

class LookAtCases : public ::testing::TestWithParam<LookAtCase> {};

TEST_P(LookAtCases, ApplyViewHandsGluLookAtTheseDoubles) {
    const LookAtCase& c = GetParam();
    Camera camera;
    c.act(camera);
    // Drops whatever was recorded earlier, so that the single call checked below can only come
    // from ApplyView.
    glrec::Reset();
    camera.ApplyView();
    const auto& calls = glrec::Calls();
    // These two are ASSERT because the loop below indexes calls[0] and reads nine arguments from
    // it.
    ASSERT_EQ(calls.size(), 1u) << "ApplyView selects no matrix and loads none";
    ASSERT_EQ(calls[0].fn, glrec::Fn::gluLookAt);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(calls[0].Num(i), c.expected[i]) << "argument " << i;
}

// The centre is eye + view, not the bare view: at (0, 0, 10) looking along -z it is (0, 0, 9).
INSTANTIATE_TEST_SUITE_P(
    Camera, LookAtCases,
    ::testing::Values(
        LookAtCase{"Fresh", [](Camera&) {}, {0, 0, 0, 0, 0, -1, 0, 1, 0}},
        LookAtCase{"Moved", [](Camera& c) { c.Move(MakeVec3(0, 0, 10)); },
                   {0, 0, 10, 0, 0, 9, 0, 1, 0}},
        LookAtCase{"Yaw90", [](Camera& c) { c.Yaw(90); }, {0, 0, 0, -1, 0, -k, 0, 1, 0}},
        LookAtCase{"Roll90", [](Camera& c) { c.Roll(90); }, {0, 0, 0, 0, 0, -1, -1, k, 0}},
        // The centre is the float sum of eye and view: 80 - cos 5 degrees in double keeps
        // digits that the float sum rounds away.
        LookAtCase{"CentreSummedInFloat",
                   [](Camera& c) {
                       // Floats between 64 and 128 lie 2^-17, about 7.6e-6, apart, so the sum near
                       // 79.0038 loses digits that the view's z still had. The move to 80 is there
                       // to make that loss visible.
                       c.Move(MakeVec3(0, 0, 80));
                       c.Pitch(5);
                   },
                   // up = -(view x right) = (0, -view.z, view.y) for right = (1, 0, 0).
                   {0, 0, 80, 0, kPitchedView.y, 80.0f + kPitchedView.z, 0, -kPitchedView.z,
                    kPitchedView.y}}),
    [](const ::testing::TestParamInfo<LookAtCase>& info) { return info.param.name; });

TEST(Camera, ApplyViewChangesNothingInTheCamera) {
    Camera camera;
    // A move, a pitch and a roll take the position and all three frame vectors off their starting
    // values, so a reset to the defaults would be noticed as well.
    camera.Move(MakeVec3(1, 2, 3));
    camera.Pitch(5);
    camera.Roll(-5);
    // A copy by value, taken before the first ApplyView, to compare with afterwards.
    const Camera before = camera;
    glrec::Reset();
    camera.ApplyView();
    camera.ApplyView();
    EXPECT_TRUE(Near("view", camera.view, before.view, 0.0f));
    EXPECT_TRUE(Near("right", camera.right, before.right, 0.0f));
    EXPECT_TRUE(Near("up", camera.up, before.up, 0.0f));
    EXPECT_TRUE(Near("position", camera.position, before.position, 0.0f));
    ASSERT_EQ(glrec::Calls().size(), 2u);
    // Equal arguments in both calls show that nothing accumulates from one ApplyView to the next.
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(glrec::Calls()[0].Num(i), glrec::Calls()[1].Num(i));
}

}  // namespace
