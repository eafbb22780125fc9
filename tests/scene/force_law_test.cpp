// The spring force law on real kit bodies: one table of states, each checked by the force
// and torque the served body then holds; not-a-number spreading; ends turned with their
// bodies; and motion over many sub-steps against the semi-implicit Euler the kit performs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "scene_support.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const PhysVec kZero = V(0.0f, 0.0f, 0.0f);

// One spring, its two ends and the state they are in when the law runs. Unless a case says
// otherwise: both bodies unrotated and at rest, mass 1 and unit inertia (so an impulse J
// adds J to the velocity and an angular impulse L adds L to the spin), attachments at the
// centres, the served body the first end at the origin, stiffness 2, damping 0.01.
struct LawCase {
    std::string name;
    PhysVec secondPosition = V(0.0f, 5.0f, 0.0f);
    bool kinematicSecond = false;
    bool sameBody = false;  // both ends on the first body
    PhysVec firstVelocity = kZero, secondVelocity = kZero;
    PhysVec firstSpin = kZero, secondSpin = kZero;
    PhysVec firstAttachment = kZero, secondAttachment = kZero;
    float restLength = 4.0f, stiffness = 2.0f, damping = 0.01f;
    bool setAlignment = false;
    SpringAlignment alignment{};
    bool serveSecond = false;
    int link = 0;  // which of the served body's links calls

    PhysVec force = kZero;  // what the served body holds afterwards
    PhysVec torque = kZero;
    float length = 0.0f;
};

SpringAlignment Bending(bool first, bool second, PhysVec firstAxis = V(0, 1, 0),
                        PhysVec secondAxis = V(0, -1, 0)) {
    // lateral 10 / 1, angular 5 / 1
    return SpringAlignment{first, second, firstAxis, secondAxis, 10.0f, 1.0f, 5.0f, 1.0f};
}

LawCase Case(std::string name) {
    LawCase c;
    c.name = std::move(name);
    return c;
}

// The far end at (3, 4, 0), rest length 5: no stretch, u = (0.6, 0.8, 0). With axis (0, 1, 0)
// at the served end, A x u = (0, 0, -0.6) and (A x u) x u = (0.48, -0.36, 0); the far axis
// (0, -1, 0) gives the same sideways push. So the aligning torque is 5 (0, 0, -0.6) and each
// end's sideways term 10 (0.48, -0.36, 0).
LawCase Slanted(std::string name, bool first, bool second) {
    LawCase c = Case(std::move(name));
    c.secondPosition = V(3.0f, 4.0f, 0.0f);
    c.restLength = 5.0f;
    c.setAlignment = true;
    c.alignment = Bending(first, second);
    c.length = 5.0f;
    return c;
}

std::vector<LawCase> LawCases() {
    std::vector<LawCase> cases;
    LawCase c;

    c = Case("StretchedPullsTowardTheFarEnd");
    c.force = V(0, 2, 0), c.length = 5;
    cases.push_back(c);

    c = Case("CompressedPushesAway");
    c.secondPosition = V(0, 3, 0), c.force = V(0, -2, 0), c.length = 3;
    cases.push_back(c);

    c = Case("DampingTakesTheWholeRelativeVelocity");
    c.damping = 0.5f, c.firstVelocity = V(1, 0, 0), c.force = V(-0.5f, 2, 0), c.length = 5;
    cases.push_back(c);

    c = Case("WithBendingDampingActsOnlyAlongTheSpring");
    c.damping = 0.5f, c.firstVelocity = V(1, 0, 0), c.setAlignment = true;
    c.alignment = Bending(true, true);
    c.force = V(0, 2, 0), c.torque = kZero, c.length = 5;  // SetTorque replaces with zero
    cases.push_back(c);

    c = Case("DampingAlongTheSpring");
    c.damping = 0.5f, c.firstVelocity = V(0, 1, 0), c.force = V(0, 1.5f, 0), c.length = 5;
    cases.push_back(c);

    c = Case("FarEndVelocityCounts");
    c.damping = 0.5f, c.secondVelocity = V(0, 0, 2), c.force = V(0, 2, 1), c.length = 5;
    cases.push_back(c);

    // F = (0, 2, 0) at (1, 0, 0): the kit derives (1, 0, 0) x F = (0, 0, 2).
    c = Case("OffsetAttachmentTurnsTheBody");
    c.firstAttachment = V(1, 0, 0), c.secondPosition = V(1, 5, 0);
    c.force = V(0, 2, 0), c.torque = V(0, 0, 2), c.length = 5;
    cases.push_back(c);

    // Damping uses the body's velocity, not its attachment point's (which spin moves).
    c = Case("SpinDoesNotDampWithoutBending");
    c.firstAttachment = V(1, 0, 0), c.secondPosition = V(1, 5, 0), c.damping = 0.5f;
    c.firstSpin = V(0, 0, 2), c.force = V(0, 2, 0), c.torque = V(0, 0, 2), c.length = 5;
    cases.push_back(c);

    c = Slanted("BendingAtTheServedEndOnly", true, false);
    c.force = V(4.8f, -3.6f, 0), c.torque = V(0, 0, -3);
    cases.push_back(c);

    c = Slanted("BendingAtTheFarEndOnly", false, true);
    c.force = V(4.8f, -3.6f, 0), c.torque = kZero;
    cases.push_back(c);

    c = Slanted("BendingAtBothEnds", true, true);
    c.force = V(9.6f, -7.2f, 0), c.torque = V(0, 0, -3);
    cases.push_back(c);

    // Served second: u = (-0.6, -0.8, 0), its axis (0, -1, 0): the same torque, forces opposite.
    c = Slanted("BendingAtBothEndsServedSecond", true, true);
    c.serveSecond = true, c.force = V(-9.6f, 7.2f, 0), c.torque = V(0, 0, -3);
    cases.push_back(c);

    c = Slanted("KinematicFarEndBending", false, true);
    c.kinematicSecond = true, c.force = V(4.8f, -3.6f, 0), c.torque = kZero;
    cases.push_back(c);

    // Sideways damping along N = (0.8, -0.6, 0), dv . N = 0.8: G = (9.6, -7.2) - 0.8 N;
    // spring damping along u: -(0.6 * 0.01) u.
    c = Slanted("SidewaysDampingAlongTheSidewaysDirection", true, true);
    c.firstVelocity = V(1, 0, 0);
    c.force = V(9.6f - 0.64f - 0.0036f, -7.2f + 0.48f - 0.0048f, 0), c.torque = V(0, 0, -3);
    cases.push_back(c);

    // Far axis (0, 0, 1): its sideways term 10 (0, 0, 1) is not parallel to the served end's,
    // so N is the direction of the sum (4.8, -3.6, 10) / sqrt(136), and the sideways damping
    // takes (dv . N) N = 0.41160 N off.
    c = Slanted("SidewaysDampingAlongTheSumOfBothTerms", true, true);
    c.alignment.secondAxis = V(0, 0, 1), c.firstVelocity = V(1, 0, 0);
    c.force = V(4.6269882f, -3.4777412f, 9.6470588f), c.torque = V(0, 0, -3);
    cases.push_back(c);

    // Only the far end bends, the spring fixed off the centre: SetTorque still replaces the
    // torque (1, 0, 0) x F that SetForceAt derives, with zero.
    c = Slanted("FarEndBendingAloneStillReplacesTheTorque", false, true);
    c.firstAttachment = V(1, 0, 0), c.secondPosition = V(4, 4, 0);
    c.force = V(4.8f, -3.6f, 0), c.torque = kZero;
    cases.push_back(c);

    // Angular damping acts on the relative spin: (0, 0, 2) - (0, 0, 0.5).
    c = Slanted("AngularDampingOfTheRelativeSpin", true, false);
    c.firstSpin = V(0, 0, 2), c.secondSpin = V(0, 0, 0.5f);
    c.force = V(4.8f, -3.6f, 0), c.torque = V(0, 0, -3.0f - 1.5f);
    cases.push_back(c);

    // A zero axis keeps bending on: no aligning torque or sideways force, but the angular
    // damping still acts and SetTorque still replaces the derived torque.
    c = Slanted("ZeroAxisKeepsOnlyTheAngularDamping", true, false);
    c.alignment.firstAxis = kZero, c.firstSpin = V(0, 0, 2);
    c.force = kZero, c.torque = V(0, 0, -2);
    cases.push_back(c);

    // Squared distance 8.1e-7 < 1e-6: coincident. Only the full damping term is left.
    c = Case("CoincidentEndsKeepOnlyTheDamping");
    c.secondPosition = V(9e-4f, 0, 0), c.firstVelocity = V(1, 0, 0), c.damping = 0.5f;
    c.force = V(-0.5f, 0, 0), c.length = 0;
    cases.push_back(c);

    c = Case("CoincidentEndsWithBendingDoNothing");
    c.secondPosition = V(9e-4f, 0, 0), c.firstVelocity = V(1, 0, 0), c.damping = 0.5f;
    c.setAlignment = true, c.alignment = Bending(true, false);
    c.force = kZero, c.torque = kZero, c.length = 0;
    cases.push_back(c);

    // Squared distance 1.21e-6: apart, so a rest length of 4 pushes with 2 (4 - L).
    c = Case("JustApartPushesHard");
    c.secondPosition = V(1.1e-3f, 0, 0), c.force = V(-2.0f * (4.0f - 1.1e-3f), 0, 0);
    c.length = 1.1e-3f;
    cases.push_back(c);

    c = Case("ZeroRestLengthPullsWithTheWholeLength");
    c.secondPosition = V(0, 3, 0), c.restLength = 0, c.force = V(0, 6, 0), c.length = 3;
    cases.push_back(c);

    // Both ends on one body, attached at (1, 0, 0) and (1, 2, 0): each of its two calls
    // treats the served body as the first end, F = 2 (2 - 1) (0, 1, 0) at (1, 0, 0).
    for (int link = 0; link < 2; ++link) {
        c = Case("BothEndsOneBodyThroughLink" + std::to_string(link));
        c.sameBody = true, c.link = link, c.restLength = 1;
        c.firstAttachment = V(1, 0, 0), c.secondAttachment = V(1, 2, 0);
        c.force = V(0, 2, 0), c.torque = V(0, 0, 2), c.length = 2;
        cases.push_back(c);
    }
    return cases;
}

void PrintTo(const LawCase& c, std::ostream* os) { *os << c.name; }

class ForceLaw : public ::testing::TestWithParam<LawCase> {};

TEST_P(ForceLaw, TheServedBodyHoldsTheLawsForceAndTorque) {
    const LawCase& c = GetParam();
    BareWorld w;
    const PhysRigidBody first = w.Rigid(kZero);
    const PhysRigidBody secondRigid = w.Rigid(c.secondPosition);
    const PhysKinematicBody secondKinematic = w.Kinematic(c.secondPosition);
    // Spin first: its two opposite impulses leave the velocity exactly zero.
    AddAngularMomentum(first, c.firstSpin);
    AddAngularMomentum(secondRigid, c.secondSpin);
    AddVelocity(first, c.firstVelocity);
    AddVelocity(secondRigid, c.secondVelocity);

    SpringController spring = c.sameBody          ? SpringController(first, first)
                              : c.kinematicSecond ? SpringController(first, secondKinematic)
                                                  : SpringController(first, secondRigid);
    spring.SetRestLength(c.restLength);
    spring.SetStiffness(c.stiffness);
    spring.SetDamping(c.damping);
    spring.SetFirstAttachment(c.firstAttachment);
    spring.SetSecondAttachment(c.secondAttachment);
    if (c.setAlignment) spring.SetAlignment(c.alignment);

    const PhysRigidBody served = c.serveSecond ? secondRigid : first;
    const PhysRigidBody far = c.serveSecond ? first : secondRigid;
    const PhysController link = GetBodyController(served, c.link);
    ASSERT_NE(link, nullptr);
    // Outside a step: the state is exactly the one set above.
    spring.OnControllerStep(link, 0.02f);

    EXPECT_VEC_NEAR(GetHeldForce(served), c.force, 1e-5f);
    EXPECT_VEC_NEAR(GetHeldTorque(served), c.torque, 1e-5f);
    EXPECT_NEAR(spring.GetCurrentLength(), c.length, 1e-6f);
    if (!c.sameBody) {
        // The far end is never handed anything.
        EXPECT_VEC_NEAR(GetHeldForce(far), kZero, 0.0f);
        EXPECT_VEC_NEAR(GetHeldTorque(far), kZero, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ForceLaw, ::testing::ValuesIn(LawCases()),
                         [](const auto& info) { return info.param.name; });

void ExpectAllNaN(const PhysVec& v, const char* what) {
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z))
        << what << " is (" << v.x << ", " << v.y << ", " << v.z << ")";
}

TEST(ForceLawNaN, ANotANumberPositionSpreadsIntoForceTorqueAndLength) {
    for (bool bending : {false, true}) {
        SCOPED_TRACE(bending ? "with bending" : "without bending");
        BareWorld w;
        const PhysRigidBody first = w.Rigid(kZero);
        const PhysRigidBody second = w.Rigid(V(kNaN, 5.0f, 0.0f));
        SpringController spring(first, second);
        if (bending) spring.SetAlignment(Bending(true, true));
        spring.OnControllerStep(GetBodyController(first, 0), 0.02f);
        ExpectAllNaN(GetHeldForce(first), "force");
        ExpectAllNaN(GetHeldTorque(first), "torque");
        EXPECT_TRUE(std::isnan(spring.GetCurrentLength()));
    }
}

TEST(ForceLawNaN, ANotANumberVelocitySpreadsThroughTheProjectedDamping) {
    BareWorld w;
    const PhysRigidBody first = w.Rigid(kZero);
    const PhysRigidBody second = w.Rigid(V(3.0f, 4.0f, 0.0f));
    AddVelocity(first, V(kNaN, 0.0f, 0.0f));
    SpringController spring(first, second);
    spring.SetAlignment(Bending(true, true));
    spring.OnControllerStep(GetBodyController(first, 0), 0.02f);
    ExpectAllNaN(GetHeldForce(first), "force");
    EXPECT_FLOAT_EQ(spring.GetCurrentLength(), 5.0f);
}

TEST(ForceLawFrames, AttachmentsAndAxesTurnWithTheirBody) {
    BareWorld w;
    const PhysRigidBody first = w.Rigid(kZero);
    const PhysRigidBody second = w.Rigid(V(0.0f, 6.0f, 0.0f));
    // A quarter turn about z in two sub-steps of 1 s at pi/4 per second.
    const float quarter = 0.78539816f;
    AddAngularMomentum(first, V(0.0f, 0.0f, quarter));
    StepWorld(w.world, 2.0f, 2, nullptr);
    const PhysRotation r = GetRotation(first);
    ASSERT_VEC_NEAR(r.col[0], V(0.0f, 1.0f, 0.0f), 1e-5f);
    ASSERT_VEC_NEAR(r.col[1], V(-1.0f, 0.0f, 0.0f), 1e-5f);
    ASSERT_VEC_NEAR(GetPosition(first), kZero, 0.0f);

    // Made after the steps, so its links hold nothing yet.
    SpringController spring(first, second);
    spring.SetRestLength(4.0f);
    spring.SetStiffness(2.0f);
    spring.SetFirstAttachment(V(1.0f, 0.0f, 0.0f));  // now at (0, 1, 0)
    SpringAlignment bend{true, false, V(0.0f, -1.0f, 0.0f), V(0.0f, 1.0f, 0.0f), 10.0f, 0.0f,
                         5.0f, 0.0f};  // first axis now along +x
    spring.SetAlignment(bend);
    spring.OnControllerStep(GetBodyController(first, 0), 0.02f);

    // d = (0, 6, 0) - (0, 1, 0): L = 5, u = +y, stretch force (0, 2, 0). Axis +x across the
    // spring: sideways 10 ((x cross y) cross y) = (-10, 0, 0), torque 5 (x cross y) = (0, 0, 5).
    EXPECT_NEAR(spring.GetCurrentLength(), 5.0f, 1e-5f);
    EXPECT_VEC_NEAR(GetHeldForce(first), V(-10.0f, 2.0f, 0.0f), 1e-4f);
    EXPECT_VEC_NEAR(GetHeldTorque(first), V(0.0f, 0.0f, 5.0f), 1e-4f);
}

// The law in double, for the references below: stretch and damping only.
struct RefVec {
    double x, y, z;
};
RefVec Sub(RefVec a, RefVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RefVec Add(RefVec a, RefVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
RefVec Scale(double s, RefVec a) { return {s * a.x, s * a.y, s * a.z}; }

RefVec PlainSpringForce(RefVec served, RefVec far, RefVec relativeVelocity, double rest, double k,
                        double c) {
    const RefVec d = Sub(far, served);
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return Sub(Scale(k * (length - rest) / length, d), Scale(c, relativeVelocity));
}

TEST(ForceLawOverTime, ABodyOnAnAnchoredSpringFollowsSemiImplicitEuler) {
    // Each sub-step: v += F_prev / m dt, then x += v dt, then the spring computes F from the
    // new state; what it hands over acts from the next sub-step on.
    BareWorld w;
    const PhysKinematicBody anchor = w.Kinematic(kZero);
    const PhysRigidBody bob = w.Rigid(V(0.0f, -6.0f, 0.0f));
    const float mass = 0.5f;
    SetMass(bob, mass);
    AddVelocity(bob, V(1.0f, 0.0f, 0.5f));
    SpringController spring(bob, anchor);
    spring.SetRestLength(4.0f);
    spring.SetStiffness(2.0f);
    spring.SetDamping(0.1f);

    RefVec x{0.0, -6.0, 0.0}, v{1.0, 0.0, 0.5}, f{0.0, 0.0, 0.0};
    const double dt = 0.02;
    double worst = 0.0;
    for (int n = 1; n <= 500; ++n) {
        StepWorld(w.world, 0.02f, 1, nullptr);
        v = Add(v, Scale(dt / mass, f));
        x = Add(x, Scale(dt, v));
        f = PlainSpringForce(x, {0, 0, 0}, v, 4.0, 2.0, 0.1);
        const PhysVec p = GetPosition(bob);
        worst =
            std::fmax(worst, std::fabs(p.x - x.x) + std::fabs(p.y - x.y) + std::fabs(p.z - x.z));
    }
    EXPECT_LT(worst, 1e-3) << "largest position error over 500 sub-steps";
    // Not at rest yet, and not flung away: it swung on the spring.
    EXPECT_GT(Length(GetVelocity(bob)), 0.1f);
    EXPECT_LT(Length(GetPosition(bob)), 7.0f);
}

TEST(ForceLawOverTime, TwoRigidEndsSeeEachOtherInCreationOrder) {
    // Body a was made first: its call sees b where b stood before the sub-step's move; b's
    // call sees a already moved. Both see the velocities of this sub-step.
    BareWorld w;
    const PhysRigidBody a = w.Rigid(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody b = w.Rigid(V(0.0f, 6.0f, 0.0f));
    SetMass(b, 2.0f);
    AddVelocity(a, V(0.0f, -1.0f, 1.0f));
    AddVelocity(b, V(0.5f, 0.0f, 0.0f));
    SpringController spring(a, b);
    spring.SetRestLength(4.0f);
    spring.SetStiffness(3.0f);
    spring.SetDamping(0.2f);

    RefVec xa{0, 0, 0}, xb{0, 6, 0}, va{0, -1, 1}, vb{0.5, 0, 0}, fa{0, 0, 0}, fb{0, 0, 0};
    const double dt = 0.02;
    double worst = 0.0;
    for (int n = 1; n <= 300; ++n) {
        StepWorld(w.world, 0.02f, 1, nullptr);
        va = Add(va, Scale(dt / 1.0, fa));
        vb = Add(vb, Scale(dt / 2.0, fb));
        const RefVec xbBefore = xb;
        xa = Add(xa, Scale(dt, va));
        xb = Add(xb, Scale(dt, vb));
        fa = PlainSpringForce(xa, xbBefore, Sub(va, vb), 4.0, 3.0, 0.2);
        fb = PlainSpringForce(xb, xa, Sub(vb, va), 4.0, 3.0, 0.2);
        const PhysVec pa = GetPosition(a), pb = GetPosition(b);
        worst = std::fmax(worst, std::fabs(pa.x - xa.x) + std::fabs(pa.y - xa.y) +
                                     std::fabs(pa.z - xa.z) + std::fabs(pb.x - xb.x) +
                                     std::fabs(pb.y - xb.y) + std::fabs(pb.z - xb.z));
    }
    EXPECT_LT(worst, 1e-3) << "largest position error over 300 sub-steps";
    EXPECT_VEC_NEAR(GetControllerForce(GetBodyController(a, 0)),
                    V(float(fa.x), float(fa.y), float(fa.z)), 1e-3f);
    EXPECT_VEC_NEAR(GetControllerForce(GetBodyController(b, 0)),
                    V(float(fb.x), float(fb.y), float(fb.z)), 1e-3f);
}

}  // namespace
