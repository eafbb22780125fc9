// Rigid and kinematic bodies: what a new one holds, mass and inertia, the box inertia
// rule, impulses and the kit's angular damping.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kit_world.h"

namespace {

TEST(NewBodyTest, RigidBodyStartsWithTheKitDefaults) {
    KitWorld kit(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody body = CreateRigidBody(kit.world);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(GetMass(body), 1.0f);
    EXPECT_VEC_NEAR(GetPosition(body), V(0, 0, 0), 0.0f);
    EXPECT_VEC_NEAR(GetVelocity(body), V(0, 0, 0), 0.0f);
    EXPECT_VEC_NEAR(GetAngularVelocity(body), V(0, 0, 0), 0.0f);
    ExpectRotationNear(GetRotation(body), IdentityRotation(), 0.0f);
    const PhysTransform t = GetTransform(body);
    ExpectRotationNear(t.rotation, IdentityRotation(), 0.0f);
    EXPECT_VEC_NEAR(t.position, V(0, 0, 0), 0.0f);
    EXPECT_EQ(t.rotation.col[0].w, 0.0f);
    EXPECT_EQ(t.rotation.col[1].w, 0.0f);
    EXPECT_EQ(t.rotation.col[2].w, 0.0f);
    EXPECT_EQ(t.position.w, 1.0f);
    EXPECT_EQ(GeometryCount(body), 0);
    RewindGeometries(body);
    EXPECT_EQ(NextGeometry(body), nullptr);
    EXPECT_VEC_NEAR(GetHeldForce(body), V(0, 0, 0), 0.0f);
    EXPECT_VEC_NEAR(GetHeldTorque(body), V(0, 0, 0), 0.0f);
    EXPECT_EQ(GetBodyController(body, 0), nullptr);

    // Inverse inertia the identity: an off-centre impulse J at arm r spins it at r x J.
    const PhysVec impulse = V(0.0f, 0.0f, 2.0f);
    const PhysVec point = V(1.0f, 0.5f, 0.0f);
    ApplyImpulseAt(body, &impulse, &point);
    EXPECT_VEC_NEAR(GetAngularVelocity(body), Cross(point, impulse), 1e-6f);
    // Holding nothing and feeling no gravity, it keeps that motion through a step.
    StepWorld(kit.world, kFrame, 1, nullptr);
    EXPECT_VEC_NEAR(GetVelocity(body), impulse, 1e-6f);
    EXPECT_VEC_NEAR(GetAngularVelocity(body), Cross(point, impulse), 1e-6f);
}

TEST(NewBodyTest, KinematicBodyStartsUnrotatedAtTheOrigin) {
    KitWorld kit;
    const PhysKinematicBody body = CreateKinematicBody(kit.world);
    ASSERT_NE(body, nullptr);
    EXPECT_VEC_NEAR(GetKinematicPosition(body), V(0, 0, 0), 0.0f);
    ExpectRotationNear(GetKinematicRotation(body), IdentityRotation(), 0.0f);
    EXPECT_EQ(GeometryCount(body), 0);
    const PhysVec place = V(1.5f, -2.0f, 3.25f);
    SetKinematicPosition(body, &place);
    EXPECT_VEC_NEAR(GetKinematicPosition(body), place, 0.0f);
    EXPECT_VEC_NEAR(GetKinematicTransform(body).position, place, 0.0f);
    ExpectRotationNear(GetKinematicTransform(body).rotation, IdentityRotation(), 0.0f);
}

// One sub-step from rest in a world without gravity: velocity F dt / m and angular
// velocity T dt / I per axis tell the mass and inertia that the kit integrates with.
struct MassCase {
    const char* name;
    bool inertiaFirst;  // SetBodyInertia before SetMass, or after
    float mass;         // 0: not set
    PhysVec inertia;    // (0, 0, 0): not set
    PhysVec expectedInertia;
};

class MassTest : public ::testing::TestWithParam<MassCase> {};

TEST_P(MassTest, ForceAndTorqueActThroughTheMassAndInertiaSet) {
    const MassCase& c = GetParam();
    KitWorld kit(V(0.0f, 0.0f, 0.0f));
    const PhysRigidBody body = kit.Bare(V(0.0f, 10.0f, 0.0f));
    const bool setInertia = c.inertia.x != 0.0f;
    if (setInertia && c.inertiaFirst) SetBodyInertia(body, &c.inertia);
    if (c.mass != 0.0f) SetMass(body, c.mass);
    if (setInertia && !c.inertiaFirst) SetBodyInertia(body, &c.inertia);
    const float mass = c.mass != 0.0f ? c.mass : 1.0f;
    EXPECT_EQ(GetMass(body), mass);

    const PhysVec force = V(0.3f, -0.7f, 1.1f);
    const PhysVec torque = V(0.02f, 0.05f, -0.03f);
    const PhysVec centre = GetPosition(body);
    SetForceAt(body, &force, &centre);
    SetTorque(body, &torque);
    StepWorld(kit.world, kFrame, 1, nullptr);

    const PhysVec v = GetVelocity(body);
    const PhysVec w = GetAngularVelocity(body);
    const PhysVec i = c.expectedInertia;
    EXPECT_VEC_NEAR(v, V(force.x / mass * kFrame, force.y / mass * kFrame, force.z / mass * kFrame),
                    1e-5f * std::fabs(1.1f / mass * kFrame));
    EXPECT_VEC_NEAR(w, V(torque.x / i.x * kFrame, torque.y / i.y * kFrame, torque.z / i.z * kFrame),
                    1e-5f * std::fabs(0.05f / std::fmin(i.x, std::fmin(i.y, i.z)) * kFrame));
}

const float kCubeInertia = 0x1.111112p-7f;  // 1/120 as the box rule rounds it

INSTANTIATE_TEST_SUITE_P(
    Kit, MassTest,
    ::testing::Values(
        MassCase{"Defaults", true, 0.0f, V(0, 0, 0), V(1, 1, 1)},
        MassCase{"SphereOfThePileKeepsUnitInertia", true, 0.001f, V(0, 0, 0), V(1, 1, 1)},
        MassCase{"SetMassKeepsTheInertiaSetBefore", true, 5.0f, V(2, 4, 8), V(2, 4, 8)},
        MassCase{"InertiaSetAfterTheMass", false, 5.0f, V(2, 4, 8), V(2, 4, 8)},
        MassCase{"PendulumCube", false, 0.0125f, V(kCubeInertia, kCubeInertia, kCubeInertia),
                 V(kCubeInertia, kCubeInertia, kCubeInertia)}),
    [](const auto& info) { return std::string(info.param.name); });

// k = (d*d + d*d) * mass * 0.33333334f in float, d the largest side. The scenes' values
// are pinned bit for bit: 100/3 and 40/3 come out one unit in the last place above the
// float nearest the fraction, as the rule rounds them.
struct InertiaCase {
    const char* name;
    PhysVec sides;
    float mass;
    float expected;
};

class BoxInertiaTest : public ::testing::TestWithParam<InertiaCase> {};

TEST_P(BoxInertiaTest, CountsEveryBoxAsACubeOfItsLargestSide) {
    const InertiaCase& c = GetParam();
    PhysVec size = c.sides;
    size.w = 12345.0f;  // the fourth word carries nothing
    const PhysVec fromSides = BoxInertiaFromSides(c.sides.x, c.sides.y, c.sides.z, c.mass);
    const PhysVec fromSize = BoxInertiaFromSize(&size, c.mass);
    for (const PhysVec& k : {fromSides, fromSize}) {
        EXPECT_EQ(std::memcmp(&k.x, &c.expected, sizeof(float)), 0) << k.x << " vs " << c.expected;
        EXPECT_EQ(k.x, k.y);
        EXPECT_EQ(k.x, k.z);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, BoxInertiaTest,
    ::testing::Values(
        InertiaCase{"PendulumCube", V(1, 1, 1), 0.0125f, 0x1.111112p-7f},     // 1/120
        InertiaCase{"HeavyPlate", V(20, 1, 20), 0.125f, 0x1.0aaaacp+5f},      // 100/3
        InertiaCase{"LightPlate", V(20, 1, 20), 0.05f, 0x1.aaaaacp+3f},       // 40/3
        InertiaCase{"LegCube", V(2, 2, 2), 0.025f, 0x1.111112p-4f},           // 1/15
        // 1.8, one unit in the last place lower than (d*d + d*d) * (mass * 0.33333334f)
        // would give: the product is formed left to right.
        InertiaCase{"LargestFirst", V(3, 1, 2), 0.3f, 0x1.cccccep+0f},
        InertiaCase{"LargestMiddle", V(1, 3, 2), 0.3f, 0x1.cccccep+0f},
        InertiaCase{"LargestLast", V(1, 2, 3), 0.3f, 0x1.cccccep+0f},
        InertiaCase{"TieOfTwo", V(2, 0.5f, 2), 0.75f, 0x1.000000p+1f},       // 2
        InertiaCase{"LargestIsNotTheLongestMagnitude", V(-4, 1, 0.5f), 0.75f,
                    0x1.000000p-1f}),                                            // d = 1
    [](const auto& info) { return std::string(info.param.name); });

// Velocity += J / m, angular momentum += (point - centre) x J, at once.
struct ImpulseCase {
    const char* name;
    float mass;
    PhysVec inertia;  // (0, 0, 0): the default identity
    PhysVec impulse;
    PhysVec arm;  // point - centre
};

class ImpulseTest : public ::testing::TestWithParam<ImpulseCase> {};

TEST_P(ImpulseTest, ChangesVelocityAndAngularMomentumAtOnce) {
    const ImpulseCase& c = GetParam();
    KitWorld kit;
    const PhysVec centre = V(2.0f, 30.0f, -1.0f);
    const PhysRigidBody body = kit.Bare(centre);
    SetMass(body, c.mass);
    const PhysVec inertia = c.inertia.x != 0.0f ? c.inertia : V(1, 1, 1);
    if (c.inertia.x != 0.0f) SetBodyInertia(body, &c.inertia);
    // Already moving: the impulse adds to what is there.
    const PhysVec first = V(0.0f, c.mass, 0.0f);
    ApplyImpulseAt(body, &first, &centre);

    const PhysVec point = V(centre.x + c.arm.x, centre.y + c.arm.y, centre.z + c.arm.z);
    ApplyImpulseAt(body, &c.impulse, &point);
    const PhysVec l = Cross(c.arm, c.impulse);
    EXPECT_VEC_NEAR(GetVelocity(body),
                    V(c.impulse.x / c.mass, 1.0f + c.impulse.y / c.mass, c.impulse.z / c.mass),
                    1e-5f * (1.0f + std::fabs(c.impulse.y / c.mass)));
    EXPECT_VEC_NEAR(GetAngularVelocity(body), V(l.x / inertia.x, l.y / inertia.y, l.z / inertia.z),
                    1e-5f);
    EXPECT_VEC_NEAR(GetPosition(body), centre, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ImpulseTest,
    ::testing::Values(
        ImpulseCase{"AtTheCentreOnlyPushes", 0.0125f, V(0, 0, 0), V(0, 5, 0), V(0, 0, 0)},
        ImpulseCase{"KeyIOnThePendulumCube", 0.0125f, V(0, 0, 0), V(-1, 0, 0), V(0, 0, 0)},
        ImpulseCase{"OffCentreSpinsTheDefaultInertia", 2.0f, V(0, 0, 0), V(0, 0, 3),
                    V(1, -0.5f, 0)},
        ImpulseCase{"OffCentreSpinsAnUnequalInertia", 0.5f, V(2, 4, 8), V(1, 2, -1),
                    V(0.25f, 1, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

// While awake, every sub-step multiplies the angular momentum by exactly (1 - |d|),
// whatever the sub-step's length.
struct DampingCase {
    const char* name;
    float damping;
    float time;
    int32_t subSteps;
    int calls;
};

class AngularDampingTest : public ::testing::TestWithParam<DampingCase> {};

TEST_P(AngularDampingTest, ScalesAngularMomentumByOneMinusDampingEachSubStep) {
    const DampingCase& c = GetParam();
    KitWorld kit;
    const PhysVec centre = V(0.0f, 40.0f, 0.0f);
    const PhysRigidBody body = kit.Bare(centre);
    const PhysVec impulse = V(0.0f, 1.0f, 2.0f);
    const PhysVec point = V(1.0f, 40.0f, 0.5f);
    ApplyImpulseAt(body, &impulse, &point);
    SetAngularDamping(body, c.damping);
    PhysVec expected = GetAngularVelocity(body);
    const float keep = 1.0f - std::fabs(c.damping);
    for (int call = 0; call < c.calls; ++call) {
        StepWorld(kit.world, c.time, c.subSteps, nullptr);
        for (int i = 0; i < c.subSteps; ++i)
            expected = V(expected.x * keep, expected.y * keep, expected.z * keep);
        EXPECT_VEC_NEAR(GetAngularVelocity(body), expected, 1e-5f * std::fabs(expected.z))
            << "after call " << call + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, AngularDampingTest,
    ::testing::Values(DampingCase{"PendulumCubeOneFrameAtATime", 0.05f, kFrame, 1, 20},
                      DampingCase{"NegativeCountsAsItsMagnitude", -0.05f, kFrame, 1, 20},
                      DampingCase{"ShortSubSteps", 0.05f, 0.01f, 10, 2},
                      DampingCase{"LongSubSteps", 0.05f, 0.5f, 5, 4},
                      DampingCase{"Strong", 0.5f, kFrame, 1, 8},
                      DampingCase{"None", 0.0f, kFrame, 1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
