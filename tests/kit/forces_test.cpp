// Held force and torque: SetForceAt and SetTorque replace and wake by the 1e-6 rule, the
// held values act every sub-step until replaced, and a body that several links serve
// feels the sum of their shares plus what was set outside callbacks.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit_world.h"

namespace {

// Each case acts on a sphere that has come to rest on the floor and fallen asleep.
struct HoldCase {
    const char* name;
    bool useTorque;  // SetTorque(value) instead of SetForceAt(value, centre + arm)
    PhysVec value;
    PhysVec arm;
    bool wakes;
};

class HoldTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldTest, ReplacesTheHeldValuesAndWakesOnlyFromOneMillionth) {
    const HoldCase& c = GetParam();
    KitWorld kit;
    const PhysRigidBody body = kit.Sphere(1.0f, 1.0f, V(0.0f, kFloorTop + 0.5f, 0.0f));
    ASSERT_TRUE(kit.RestUntilAsleep(body));
    // Something held before, to be replaced: too small to wake the body, though its arm
    // makes the torque large.
    const PhysVec before = V(3e-7f, 0.0f, 0.0f);
    const PhysVec centre = GetPosition(body);
    const PhysVec far = V(centre.x, centre.y + 1000.0f, centre.z);
    SetForceAt(body, &before, &far);
    ASSERT_FALSE(IsAwake(body));
    ASSERT_VEC_NEAR(GetHeldTorque(body), V(0.0f, 0.0f, -3e-4f), 1e-8f);

    const PhysVec position = GetPosition(body);
    if (c.useTorque) {
        SetTorque(body, &c.value);
        EXPECT_VEC_NEAR(GetHeldForce(body), before, 0.0f);
        EXPECT_VEC_NEAR(GetHeldTorque(body), c.value, 0.0f);
    } else {
        const PhysVec point = Add(position, c.arm);
        SetForceAt(body, &c.value, &point);
        EXPECT_VEC_NEAR(GetHeldForce(body), c.value, 0.0f);
        EXPECT_VEC_NEAR(GetHeldTorque(body), Cross(Sub(point, position), c.value), 1e-6f);
    }
    EXPECT_EQ(IsAwake(body), c.wakes);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, HoldTest,
    ::testing::Values(
        HoldCase{"ZeroForce", false, V(0, 0, 0), V(0, 0, 0), false},
        HoldCase{"ForceJustBelow", false, V(9.9e-7f, -9.9e-7f, 5e-7f), V(0, 0, 0), false},
        HoldCase{"ForceAtTheThreshold", false, V(0, 1e-6f, 0), V(0, 0, 0), true},
        HoldCase{"NegativeForceAtTheThreshold", false, V(-1e-6f, 0, 0), V(0, 0, 0), true},
        HoldCase{"ForceOffCentreTurnsByItsArm", false, V(0, 0, 2), V(1, 0, 0), true},
        HoldCase{"ForceDecidesNotItsTorque", false, V(1e-7f, 0, 0), V(0, 1000, 0), false},
        HoldCase{"ZeroTorque", true, V(0, 0, 0), V(0, 0, 0), false},
        HoldCase{"TorqueJustBelow", true, V(0, 0, -9.9e-7f), V(0, 0, 0), false},
        HoldCase{"TorqueAtTheThreshold", true, V(0, -1e-6f, 0), V(0, 0, 0), true},
        HoldCase{"LargeTorque", true, V(3, 0, 0), V(0, 0, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HoldTest, SetTorqueReplacesTheTorqueThatSetForceAtDerived) {
    KitWorld kit;
    const PhysRigidBody body = kit.Bare(V(1.0f, 30.0f, 2.0f));
    const PhysVec force = V(0.0f, 0.0f, 4.0f);
    const PhysVec point = V(3.0f, 30.0f, 2.0f);
    SetForceAt(body, &force, &point);
    EXPECT_VEC_NEAR(GetHeldTorque(body), V(0.0f, -8.0f, 0.0f), 0.0f);
    const PhysVec torque = V(0.5f, 0.0f, 0.0f);
    SetTorque(body, &torque);
    EXPECT_VEC_NEAR(GetHeldForce(body), force, 0.0f);
    EXPECT_VEC_NEAR(GetHeldTorque(body), torque, 0.0f);
    // A later SetForceAt derives the torque afresh.
    SetForceAt(body, &force, &point);
    EXPECT_VEC_NEAR(GetHeldTorque(body), V(0.0f, -8.0f, 0.0f), 0.0f);
}

// Held values act at every sub-step until replaced: velocity grows by (F / m + g) dt and
// angular velocity by T dt / I each sub-step, across calls and sub-steps alike.
TEST(HoldTest, HeldValuesActEverySubStepUntilReplaced) {
    KitWorld kit;
    const float mass = 0.5f;
    const PhysRigidBody body = kit.Sphere(1.0f, mass, V(0.0f, 40.0f, 0.0f));
    struct Phase {
        PhysVec force, torque;
        float time;
        int32_t subSteps;
        int calls;
    };
    const Phase phases[] = {
        {V(1.0f, 2.0f, 0.0f), V(0.0f, 0.0f, 0.5f), kFrame, 1, 5},
        {V(-0.5f, 0.0f, 0.25f), V(0.1f, 0.0f, 0.0f), 0.1f, 5, 2},
        {V(0.0f, 0.0f, 0.0f), V(0.0f, 0.0f, 0.0f), kFrame, 1, 3},
    };
    PhysVec v = V(0, 0, 0);
    PhysVec w = V(0, 0, 0);
    for (const Phase& phase : phases) {
        const PhysVec centre = GetPosition(body);
        SetForceAt(body, &phase.force, &centre);
        SetTorque(body, &phase.torque);
        const float dt = phase.time / static_cast<float>(phase.subSteps);
        for (int call = 0; call < phase.calls; ++call) {
            StepWorld(kit.world, phase.time, phase.subSteps, nullptr);
            for (int i = 0; i < phase.subSteps; ++i) {
                v = Add(v, Scale(dt, V(phase.force.x / mass, phase.force.y / mass + kGravityY,
                                       phase.force.z / mass)));
                w = Add(w, Scale(dt, phase.torque));
            }
            EXPECT_VEC_NEAR(GetVelocity(body), v, 1e-5f);
            EXPECT_VEC_NEAR(GetAngularVelocity(body), w, 1e-5f);
        }
    }
}

// A body that several links serve: each link's SetForceAt and SetTorque replace only that
// link's share, calls from anywhere else the outside share, and the body feels the sum.
class SharesTest : public ::testing::Test {
protected:
    void SetUp() override {
        plate = kit.Box(V(4.0f, 0.5f, 4.0f), 1.0f, V(0.0f, 30.0f, 0.0f));
        other = kit.Bare(V(10.0f, 30.0f, 0.0f));
        for (int i = 0; i < 3; ++i) {
            links[i] = AttachController(plate, &probes[i], 0);
            ASSERT_NE(links[i], nullptr);
            probes[i].action = [this, i](PhysController, float) {
                if (!enabled[i]) return;
                const PhysVec p = GetPosition(plate);
                const PhysVec point = Add(p, arms[i]);
                SetForceAt(plate, &forces[i], &point);
                if (torques[i].x != 0.0f) SetTorque(plate, &torques[i]);
            };
        }
        otherLink = AttachController(other, &otherProbe, 0);
        ASSERT_NE(otherLink, nullptr);
    }

    KitWorld kit;
    PhysRigidBody plate, other;
    Probe probes[3];
    PhysController links[3];
    Probe otherProbe;
    PhysController otherLink;
    bool enabled[3] = {true, true, true};
    PhysVec forces[3] = {V(1, 0, 0), V(0, 2, 0), V(0, 0, -3)};
    PhysVec arms[3] = {V(0, 1, 0), V(1, 0, 0), V(0, 0, 0)};
    PhysVec torques[3] = {V(0, 0, 0), V(0.5f, 0, 0), V(0, 0, 0)};
};

TEST_F(SharesTest, TheBodyFeelsEveryLinkShareAndTheOutsideShare) {
    const PhysVec outside = V(0.25f, 0.25f, 0.25f);
    const PhysVec outsideArm = V(0.0f, 0.0f, 1.0f);
    {
        const PhysVec p = GetPosition(plate);
        const PhysVec point = Add(p, outsideArm);
        SetForceAt(plate, &outside, &point);
    }
    StepWorld(kit.world, kFrame, 1, nullptr);

    PhysVec sumForce = outside;
    PhysVec sumTorque = Cross(outsideArm, outside);
    for (int i = 0; i < 3; ++i) {
        const PhysVec torque = torques[i].x != 0.0f ? torques[i] : Cross(arms[i], forces[i]);
        EXPECT_VEC_NEAR(GetControllerForce(links[i]), forces[i], 0.0f) << i;
        EXPECT_VEC_NEAR(GetControllerTorque(links[i]), torque, 1e-5f) << i;
        sumForce = Add(sumForce, forces[i]);
        sumTorque = Add(sumTorque, torque);
    }
    EXPECT_VEC_NEAR(GetHeldForce(plate), sumForce, 1e-6f);
    EXPECT_VEC_NEAR(GetHeldTorque(plate), sumTorque, 1e-5f);

    // The next sub-step accelerates the plate by the sum, not by the last link's share.
    const PhysVec v0 = GetVelocity(plate);
    StepWorld(kit.world, kFrame, 1, nullptr);
    const PhysVec dv = Sub(GetVelocity(plate), v0);
    EXPECT_VEC_NEAR(dv, V(sumForce.x * kFrame, (sumForce.y + kGravityY) * kFrame, sumForce.z * kFrame),
                    1e-5f);
}

TEST_F(SharesTest, EachCallerReplacesOnlyItsOwnShare) {
    StepWorld(kit.world, kFrame, 1, nullptr);
    // Link 1 falls silent: its last share stays. Link 0 changes its force.
    enabled[1] = false;
    forces[0] = V(-4, 0, 0);
    StepWorld(kit.world, kFrame, 1, nullptr);
    EXPECT_VEC_NEAR(GetControllerForce(links[0]), V(-4, 0, 0), 0.0f);
    EXPECT_VEC_NEAR(GetControllerForce(links[1]), V(0, 2, 0), 0.0f);
    EXPECT_VEC_NEAR(GetHeldForce(plate), V(-4, 2, -3), 0.0f);

    // Set from the outside twice: the second replaces the first, no link share changes.
    const PhysVec centre = GetPosition(plate);
    const PhysVec first = V(0, 10, 0);
    const PhysVec second = V(0, 0, 1);
    SetForceAt(plate, &first, &centre);
    SetForceAt(plate, &second, &centre);
    EXPECT_VEC_NEAR(GetHeldForce(plate), V(-4, 2, -2), 0.0f);

    // A callback serving another body that sets the plate's force sets its outside share.
    const PhysVec fromElsewhere = V(0, 0, 5);
    otherProbe.action = [&](PhysController, float) {
        const PhysVec c = GetPosition(plate);
        SetForceAt(plate, &fromElsewhere, &c);
    };
    enabled[0] = enabled[2] = false;
    StepWorld(kit.world, kFrame, 1, nullptr);
    EXPECT_VEC_NEAR(GetControllerForce(links[0]), V(-4, 0, 0), 0.0f);
    EXPECT_VEC_NEAR(GetControllerForce(links[2]), V(0, 0, -3), 0.0f);
    EXPECT_VEC_NEAR(GetHeldForce(plate), V(-4, 2, 2), 0.0f);
    EXPECT_VEC_NEAR(GetHeldForce(other), V(0, 0, 0), 0.0f);
}

TEST_F(SharesTest, ALinkDerivesItsTorqueFromThePositionJustReached) {
    enabled[1] = enabled[2] = false;
    const PhysVec kick = V(0.0f, 3.0f, 0.0f);
    const PhysVec c = GetPosition(plate);
    ApplyImpulseAt(plate, &kick, &c);
    std::vector<PhysVec> seen;
    probes[0].action = [&](PhysController, float) {
        seen.push_back(GetPosition(plate));
        const PhysVec point = V(5.0f, 30.0f, 0.0f);  // a fixed point in the world
        SetForceAt(plate, &forces[0], &point);
    };
    StepWorld(kit.world, kFrame, 1, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_VEC_NEAR(seen[0], GetPosition(plate), 0.0f);
    EXPECT_GT(seen[0].y, c.y);
    EXPECT_VEC_NEAR(GetControllerTorque(links[0]),
                    Cross(Sub(V(5.0f, 30.0f, 0.0f), seen[0]), forces[0]), 1e-6f);
}

}  // namespace
