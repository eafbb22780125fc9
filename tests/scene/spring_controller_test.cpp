// The spring object: what the factory stores, the defaults of both constructors, the
// controller links each takes, SetAlignment's normalising, SafeNormalize / SafeLength, and
// the order in which the kit calls springs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "scene_support.h"

namespace {

// A NaN makes each ordered comparison false and spreads through arithmetic, so one bad component
// shows how a threshold test and a division treat it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SpringFactory, AppendsEachFormAndKeepsItsBodies) {
    ScenePtr scene = MakeSceneWithWorld();
    const PhysRigidBody a = scene->CreateRigidBody();
    const PhysRigidBody b = scene->CreateRigidBody();
    const PhysKinematicBody anchor = scene->CreateKinematicBody();

    // The type of the second argument picks the overload, and each call fills the next slot of
    // springs, so this one lands in slot 0 and the kinematic one in slot 1.
    SpringController* rigid = scene->CreateSpring(a, b);
    ASSERT_NE(rigid, nullptr);
    EXPECT_EQ(scene->springCount, 1);
    EXPECT_EQ(scene->springs[0], rigid);
    EXPECT_EQ(rigid->GetFirstBody(), a);
    EXPECT_EQ(rigid->GetSecondRigidBody(), b);

    SpringController* kinematic = scene->CreateSpring(b, anchor);
    ASSERT_NE(kinematic, nullptr);
    EXPECT_EQ(scene->springCount, 2);
    EXPECT_EQ(scene->springs[1], kinematic);
    EXPECT_EQ(kinematic->GetFirstBody(), b);
    EXPECT_EQ(kinematic->GetSecondKinematicBody(), anchor);
}

// Both constructors: the field defaults, and rest length 1, stiffness 1, damping 0 as the law
// shows them: ends 3 apart and the first end moving sideways give F = 1 (3 - 1) along the
// spring and no damping.
struct DefaultsCase {
    const char* name;
    bool kinematicSecond;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the same namespace as
// the struct. A failing case then prints its name and not the raw bytes of the parameter.
void PrintTo(const DefaultsCase& c, std::ostream* os) { *os << c.name; }

class SpringDefaults : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(SpringDefaults, FieldsAndLawMatchTheDefaults) {
    BareWorld w;
    const PhysRigidBody first = w.Rigid(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody secondRigid = w.Rigid(V(0.0f, 3.0f, 0.0f));
    // Both candidates for the far end share one point, so either form gives a spring of length 3
    // and the same expected force.
    const PhysKinematicBody secondKinematic = w.Kinematic(V(0.0f, 3.0f, 0.0f));
    // Taken after the bodies exist and before the spring does, so the difference further down
    // counts just the links the constructor took.
    const int32_t linksBefore = ControllersUsed(w.world);

    const bool kin = GetParam().kinematicSecond;
    // From C++17 on, the chosen operand initialises spring in place with no temporary, so the
    // object whose constructor takes the links is the one examined below.
    SpringController spring =
        kin ? SpringController(first, secondKinematic) : SpringController(first, secondRigid);
    EXPECT_EQ(spring.GetSecondBodyKind(), kin ? 1 : 0);
    EXPECT_EQ(spring.GetFirstBody(), first);
    // The getter for the kind of body that is not attached must give null, so a caller can tell
    // the two forms apart without asking for the kind.
    EXPECT_EQ(spring.GetSecondRigidBody(), kin ? nullptr : secondRigid);
    EXPECT_EQ(spring.GetSecondKinematicBody(), kin ? secondKinematic : nullptr);
    EXPECT_EQ(spring.GetRestLength(), 1.0f);
    EXPECT_VEC_NEAR(spring.GetFirstAttachment(), V(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC_NEAR(spring.GetSecondAttachment(), V(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FALSE(spring.GetAlignment().alignFirst);
    EXPECT_FALSE(spring.GetAlignment().alignSecond);

    // One link for a kinematic far end, two for a rigid one: first body first.
    EXPECT_EQ(ControllersUsed(w.world) - linksBefore, kin ? 1 : 2);
    const PhysController firstLink = GetBodyController(first, 0);
    ASSERT_NE(firstLink, nullptr);
    EXPECT_EQ(ControllerBody(firstLink), first);
    // The unused rigid body exists in the kinematic case too, and must have no link there.
    EXPECT_EQ(GetBodyController(secondRigid, 0) != nullptr, !kin);

    // The spring lies along y and this velocity along x, so the expected force keeps x at zero
    // while y is 1 (3 - 1) = 2, towards the far end.
    AddVelocity(first, V(1.0f, 0.0f, 0.0f));
    // Called by hand and not through StepWorld, so the held force can be read before a step moves
    // the bodies.
    spring.OnControllerStep(firstLink, 0.02f);
    EXPECT_VEC_NEAR(GetHeldForce(first), V(0.0f, 2.0f, 0.0f), 1e-6f);
    EXPECT_FLOAT_EQ(spring.GetCurrentLength(), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(BothForms, SpringDefaults,
                         ::testing::Values(DefaultsCase{"RigidRigid", false},
                                           DefaultsCase{"RigidKinematic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpringLinks, OneSubStepServesARigidRigidSpringThroughBothLinksAndAKinematicOneOnce) {
    // Zero gravity, nothing touching: after one step each link's share is the force the
    // spring handed its own body, equal and opposite for the two ends of the rigid spring.
    BareWorld w;
    const PhysRigidBody a = w.Rigid(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody b = w.Rigid(V(0.0f, 5.0f, 0.0f));
    const PhysRigidBody c = w.Rigid(V(10.0f, 0.0f, 0.0f));
    const PhysKinematicBody anchor = w.Kinematic(V(10.0f, 3.0f, 0.0f));
    // Length 5 against rest length 4 is a stretch of 1, so stiffness 2 gives a pull of 2: up on a,
    // down on b.
    SpringController between(a, b);
    between.SetRestLength(4.0f);
    between.SetStiffness(2.0f);
    // Length 3 against rest length 4 is a compression of 1, so the spring pushes c away from the
    // anchor above it, with a force of 2 downwards.
    SpringController hanging(c, anchor);
    hanging.SetRestLength(4.0f);
    hanging.SetStiffness(2.0f);

    StepWorld(w.world, 0.02f, 1, nullptr);

    ASSERT_NE(GetBodyController(a, 0), nullptr);
    ASSERT_NE(GetBodyController(b, 0), nullptr);
    ASSERT_NE(GetBodyController(c, 0), nullptr);
    // Index 0 present and index 1 null together prove that each body carries exactly one link.
    EXPECT_EQ(GetBodyController(a, 1), nullptr);
    EXPECT_EQ(GetBodyController(b, 1), nullptr);
    EXPECT_EQ(GetBodyController(c, 1), nullptr);
    EXPECT_VEC_NEAR(GetControllerForce(GetBodyController(a, 0)), V(0.0f, 2.0f, 0.0f), 1e-5f);
    EXPECT_VEC_NEAR(GetControllerForce(GetBodyController(b, 0)), V(0.0f, -2.0f, 0.0f), 1e-5f);
    EXPECT_VEC_NEAR(GetControllerForce(GetBodyController(c, 0)), V(0.0f, -2.0f, 0.0f), 1e-5f);
}

// A spring that records each call the kit makes, then runs the real law.
struct CallLog {
    std::vector<std::pair<int, PhysRigidBody>> calls;  // spring id, served body
    // Grows in step with calls: entry i of both vectors describes the same call.
    std::vector<float> steps;
};

// Several springs write to one log, which keeps the order of calls across springs. The log is
// borrowed, so it must outlive every step; the tests declare it before the springs, which also
// makes it the later one to be destroyed.
class RecordingSpring : public SpringController {
public:
    RecordingSpring(int id, CallLog* log, PhysRigidBody first, PhysRigidBody second)
        : SpringController(first, second), id_(id), log_(log) {}
    RecordingSpring(int id, CallLog* log, PhysRigidBody first, PhysKinematicBody second)
        : SpringController(first, second), id_(id), log_(log) {}
    // Logs first, then hands over to the base class. Without that last call the spring would be
    // counted but would exert no force.
    void OnControllerStep(PhysController controller, float dt) override {
        log_->calls.emplace_back(id_, ControllerBody(controller));
        log_->steps.push_back(dt);
        SpringController::OnControllerStep(controller, dt);
    }

private:
    int id_;
    CallLog* log_;
};

// Body b is the far end of one spring and the first end of the other, so it is served twice in
// each sub-step and a once. Two sub-steps therefore make six calls.
TEST(SpringCalls, PerSubStepTwiceForRigidRigidOnceForKinematicWithTheSubStepLength) {
    BareWorld w;
    const PhysRigidBody a = w.Rigid(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody b = w.Rigid(V(0.0f, 5.0f, 0.0f));
    const PhysKinematicBody anchor = w.Kinematic(V(0.0f, 10.0f, 0.0f));
    CallLog log;
    RecordingSpring between(1, &log, a, b);
    RecordingSpring hanging(2, &log, b, anchor);

    StepWorld(w.world, 0.04f, 2, nullptr);

    // Bodies in creation order, each body's links in attach order.
    const std::vector<std::pair<int, PhysRigidBody>> once = {{1, a}, {1, b}, {2, b}};
    // The second sub-step must repeat the first in full, so the sequence is doubled: the kit
    // finishes all bodies for one sub-step before it starts the next.
    std::vector<std::pair<int, PhysRigidBody>> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(log.calls, expected);
    // Exact equality is fair here: 0.04 split in two is 0.02, and halving a float of this size
    // loses no bits.
    for (float dt : log.steps) EXPECT_EQ(dt, 0.02f);
}

TEST(SpringCalls, TwoSpringsSharingABodyRunInTheOrderTheyWereMade) {
    BareWorld w;
    const PhysRigidBody shared = w.Rigid(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody other = w.Rigid(V(5.0f, 0.0f, 0.0f));
    const PhysKinematicBody anchor = w.Kinematic(V(0.0f, 5.0f, 0.0f));
    CallLog log;
    // Made in the order 7, 3, 5: the ids say nothing about the order, construction does.
    RecordingSpring s7(7, &log, shared, anchor);
    // Here shared is the second body, while in the springs made before and after it is the first.
    // Its place in the order must depend on when the link was attached, not on which end it is.
    RecordingSpring s3(3, &log, other, shared);
    RecordingSpring s5(5, &log, shared, other);

    StepWorld(w.world, 0.02f, 1, nullptr);

    std::vector<int> forShared;
    // Calls that serve other are dropped, since they belong to that body's own list of links and
    // say nothing about the order within shared.
    for (const auto& call : log.calls)
        if (call.second == shared) forShared.push_back(call.first);
    EXPECT_EQ(forShared, (std::vector<int>{7, 3, 5}));
}

TEST(SpringLinks, ARefusedRegistrationLeavesThatEndUnserved) {
    // A controller pool of one: the rigid-rigid spring gets its first body's link only.
    BareWorld w(/*controllers=*/1);
    const PhysRigidBody a = w.Rigid(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody b = w.Rigid(V(0.0f, 5.0f, 0.0f));
    // The first body registers first and takes the only slot, so the link for b is the one
    // refused. The spring itself is still built and usable.
    SpringController spring(a, b);
    spring.SetRestLength(4.0f);
    spring.SetStiffness(2.0f);
    EXPECT_EQ(ControllersUsed(w.world), 1);
    ASSERT_NE(GetBodyController(a, 0), nullptr);
    EXPECT_EQ(GetBodyController(b, 0), nullptr);

    StepWorld(w.world, 0.02f, 1, nullptr);
    // Stretch 1 times stiffness 2 pulls a upwards. The opposite force on b would have come from
    // b's own link, so b holds exactly zero: a call serves one end and never both.
    EXPECT_VEC_NEAR(GetHeldForce(a), V(0.0f, 2.0f, 0.0f), 1e-5f);
    EXPECT_VEC_NEAR(GetHeldForce(b), V(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(spring.GetCurrentLength(), 5.0f);
}

TEST(SpringLinks, AKinematicSpringWhoseOnlyLinkIsRefusedNeverActs) {
    BareWorld w(/*controllers=*/0);
    const PhysRigidBody a = w.Rigid(V(0.0f, 0.0f, 0.0f));
    const PhysKinematicBody anchor = w.Kinematic(V(0.0f, 5.0f, 0.0f));
    CallLog log;
    RecordingSpring spring(1, &log, a, anchor);
    // Repeated steps show that a refused link is not taken up again later.
    for (int i = 0; i < 3; ++i) StepWorld(w.world, 0.02f, 1, nullptr);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_VEC_NEAR(GetHeldForce(a), V(0.0f, 0.0f, 0.0f), 0.0f);
}

struct NormaliseCase {
    const char* name;
    // Each flag governs its own axis. The In fields are what is passed to SetAlignment and the
    // Stored fields what GetAlignment must give back.
    bool alignFirst;
    PhysVec firstIn;
    PhysVec firstStored;
    bool alignSecond;
    PhysVec secondIn;
    PhysVec secondStored;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.name; }

class SetAlignmentCases : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(SetAlignmentCases, NormalisesOnlyFlaggedAxesAndKeepsTheRestAsPassed) {
    const NormaliseCase& c = GetParam();
    BareWorld w;
    SpringController spring(w.Rigid(V(0.0f, 0.0f, 0.0f)), w.Rigid(V(0.0f, 1.0f, 0.0f)));
    // Aggregate initialisation goes by member order: two flags, two axes, then lateral stiffness,
    // lateral damping, angular stiffness and angular damping. Reordering the members of
    // SpringAlignment would silently shift these values.
    const SpringAlignment in{c.alignFirst, c.alignSecond, c.firstIn, c.secondIn,
                             1.5f,         -2.5f,         0.0f,      1e9f};
    spring.SetAlignment(in);
    const SpringAlignment got = spring.GetAlignment();
    EXPECT_EQ(got.alignFirst, c.alignFirst);
    EXPECT_EQ(got.alignSecond, c.alignSecond);
    EXPECT_VEC_NEAR(got.firstAxis, c.firstStored, 1e-7f);
    EXPECT_VEC_NEAR(got.secondAxis, c.secondStored, 1e-7f);
    // Gains are stored as given, negative and zero included.
    EXPECT_EQ(got.lateralStiffness, 1.5f);
    EXPECT_EQ(got.lateralDamping, -2.5f);
    EXPECT_EQ(got.angularStiffness, 0.0f);
    EXPECT_EQ(got.angularDamping, 1e9f);
}

// 1 / sqrt(2), the size of each non-zero component once (1, 1, 0) has unit length.
const float kHalfRoot2 = 0.70710678f;

// Axes under a clear flag are deliberately not of unit length, so a stray normalise would show:
// (3, 4, 0) would come back as (0.6, 0.8, 0). In the below-threshold case the second axis has
// squared length 8.1e-7, closer to the limit than the first.
INSTANTIATE_TEST_SUITE_P(
    Axes, SetAlignmentCases,
    ::testing::Values(NormaliseCase{"DiagonalBecomesUnit", true, V(1, 1, 0),
                                    V(kHalfRoot2, kHalfRoot2, 0), true, V(-1, -1, 0),
                                    V(-kHalfRoot2, -kHalfRoot2, 0)},
                      // Squared length 4e-6 is not below 1e-6.
                      NormaliseCase{"ShortButAboveThreshold", true, V(2e-3f, 0, 0), V(1, 0, 0),
                                    true, V(0, 0, -2e-3f), V(0, 0, -1)},
                      // Squared length 1e-8: zero, and the flag stays set.
                      NormaliseCase{"BelowThresholdBecomesZero", true, V(1e-4f, 0, 0), V(0, 0, 0),
                                    true, V(0, 9e-4f, 0), V(0, 0, 0)},
                      NormaliseCase{"ClearFlagsStoreAxesUnchanged", false, V(3, 4, 0), V(3, 4, 0),
                                    false, V(0, 5, 0), V(0, 5, 0)},
                      NormaliseCase{"OnlyTheFlaggedEnd", true, V(0, 5, 0), V(0, 1, 0), false,
                                    V(0, 5, 0), V(0, 5, 0)},
                      NormaliseCase{"OnlyTheSecondFlagged", false, V(0, 0, 7), V(0, 0, 7), true,
                                    V(0, 0, 7), V(0, 0, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetAlignment, ANotANumberAxisStaysNotANumber) {
    BareWorld w;
    SpringController spring(w.Rigid(V(0.0f, 0.0f, 0.0f)), w.Rigid(V(0.0f, 1.0f, 0.0f)));
    // Only x is NaN, but the squared length becomes NaN too. It does not compare as below the
    // threshold, so the axis is not zeroed, and scaling by that length spoils y and z as well.
    spring.SetAlignment({true, false, V(kNaN, 0, 0), V(0, 1, 0), 0, 0, 0, 0});
    const PhysVec axis = spring.GetAlignment().firstAxis;
    EXPECT_TRUE(std::isnan(axis.x));
    EXPECT_TRUE(std::isnan(axis.y));
    EXPECT_TRUE(std::isnan(axis.z));
    EXPECT_TRUE(spring.GetAlignment().alignFirst);
}

struct SafeCase {
    const char* name;
    PhysVec v;
    // Expected from SafeLength, while unit is expected from SafeNormalize. Both must treat the
    // same vectors as zero.
    float length;
    PhysVec unit;
};

void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.name; }

class SafeVectorCases : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeVectorCases, LengthAndDirection) {
    const SafeCase& c = GetParam();
    EXPECT_FLOAT_EQ(SafeLength(c.v), c.length);
    EXPECT_VEC_NEAR(SafeNormalize(c.v), c.unit, 1e-7f);
}

// The result jumps at the threshold: 1.1e-3 keeps its true length and gives a full unit vector,
// while 9e-4 gives length 0 and the zero vector, not a small one.
INSTANTIATE_TEST_SUITE_P(
    Vectors, SafeVectorCases,
    ::testing::Values(SafeCase{"ThreeFourFive", V(3, 4, 0), 5.0f, V(0.6f, 0.8f, 0)},
                      SafeCase{"Negative", V(0, 0, -2), 2.0f, V(0, 0, -1)},
                      SafeCase{"Diagonal", V(1, 1, 1), std::sqrt(3.0f),
                               V(0.57735027f, 0.57735027f, 0.57735027f)},
                      // squared length 1.21e-6: just above the threshold
                      SafeCase{"JustAbove", V(1.1e-3f, 0, 0), 1.1e-3f, V(1, 0, 0)},
                      // squared length 8.1e-7: counts as zero
                      SafeCase{"JustBelow", V(0, 9e-4f, 0), 0.0f, V(0, 0, 0)},
                      SafeCase{"Zero", V(0, 0, 0), 0.0f, V(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeVectors, NotANumberIsNotBelowTheThreshold) {
    const PhysVec v = V(1.0f, kNaN, 0.0f);
    EXPECT_TRUE(std::isnan(SafeLength(v)));
    const PhysVec u = SafeNormalize(v);
    // x and z went in finite, so NaN here shows that the whole vector is scaled by the NaN length.
    EXPECT_TRUE(std::isnan(u.x));
    EXPECT_TRUE(std::isnan(u.y));
    EXPECT_TRUE(std::isnan(u.z));
}

}  // namespace
