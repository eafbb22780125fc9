// Resting and waking: kinematic bodies hold what rests on them without moving, a settled
// pile sleeps and stays put, a sleeping body's links are still called, and a held force,
// an impulse or a new place wakes it for real.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit_world.h"

namespace {

bool SameBits(const PhysVec& a, const PhysVec& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(KinematicTest, NeverMovedByPhysicsButRestedOn) {
    KitWorld kit;
    const PhysVec shelfPlace = V(0.0f, 0.0f, 0.0f);
    const PhysKinematicBody shelf = kit.KinematicBox(V(6.0f, 0.5f, 6.0f), shelfPlace);
    const float shelfTop = 0.25f;
    // A heavy box lands hard on it, a light sphere beside it.
    const PhysRigidBody box = kit.Box(V(1.0f, 1.0f, 1.0f), 50.0f, V(-1.0f, 12.0f, 0.0f));
    const PhysRigidBody sphere = kit.Sphere(1.5f, 0.001f, V(1.5f, 30.0f, 1.0f));
    for (int frame = 0; frame < 400; ++frame) {
        kit.Frames(1);
        ASSERT_TRUE(SameBits(GetKinematicPosition(shelf), shelfPlace)) << "frame " << frame;
        ExpectRotationNear(GetKinematicRotation(shelf), IdentityRotation(), 0.0f);
    }
    EXPECT_NEAR(GetPosition(box).y, shelfTop + 0.5f, 0.01f);
    EXPECT_NEAR(GetPosition(sphere).y, shelfTop + 0.75f, 0.01f);
    // Resting on a body that nothing moves, both sleep.
    EXPECT_FALSE(IsAwake(box));
    EXPECT_FALSE(IsAwake(sphere));

    // Moved away by the program, the shelf leaves them in the air: they wake and fall to
    // the floor.
    const PhysVec away = V(30.0f, 0.0f, 0.0f);
    SetKinematicPosition(shelf, &away);
    EXPECT_TRUE(SameBits(GetKinematicPosition(shelf), away));
    EXPECT_TRUE(IsAwake(box));
    EXPECT_TRUE(IsAwake(sphere));
    ASSERT_TRUE(kit.RestUntilAsleep(box, 800));
    ASSERT_TRUE(kit.RestUntilAsleep(sphere, 800));
    EXPECT_NEAR(GetPosition(box).y, kFloorTop + 0.5f, 0.01f);
    EXPECT_NEAR(GetPosition(sphere).y, kFloorTop + 0.75f, 0.01f);
}

// 27 spheres of the 'p' kind dropped in a loose block onto the floor.
class PileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    spheres.push_back(kit.Sphere(
                        kDiameter, kMass,
                        V(1.6f * static_cast<float>(i) + 0.3f * static_cast<float>(j),
                          kFloorTop + 3.0f + 2.0f * static_cast<float>(j),
                          1.6f * static_cast<float>(k) + 0.2f * static_cast<float>(i))));
        for (int frame = 0; frame < 1500 && AwakeCount() > 0; ++frame) kit.Frames(1);
        ASSERT_EQ(AwakeCount(), 0) << "the pile never settled";
    }

    int AwakeCount() const {
        int awake = 0;
        for (PhysRigidBody s : spheres) awake += IsAwake(s) ? 1 : 0;
        return awake;
    }

    std::vector<PhysVec> Positions() const {
        std::vector<PhysVec> out;
        for (PhysRigidBody s : spheres) out.push_back(GetPosition(s));
        return out;
    }

    // The sphere nothing rests on: the highest.
    PhysRigidBody Top() const {
        PhysRigidBody top = spheres[0];
        for (PhysRigidBody s : spheres)
            if (GetPosition(s).y > GetPosition(top).y) top = s;
        return top;
    }

    static constexpr float kDiameter = 1.5f;
    static constexpr float kMass = 0.001f;
    KitWorld kit;
    std::vector<PhysRigidBody> spheres;
};

TEST_F(PileTest, SleepsOnTheFloorWithoutSinkingAndIsNotMoved) {
    for (PhysRigidBody s : spheres) {
        const PhysVec p = GetPosition(s);
        EXPECT_GE(p.y, kFloorTop + 0.5f * kDiameter - 0.01f);
        EXPECT_VEC_NEAR(GetVelocity(s), V(0, 0, 0), 0.0f);
    }
    const std::vector<PhysVec> settled = Positions();
    kit.Frames(100);
    const std::vector<PhysVec> later = Positions();
    for (size_t i = 0; i < spheres.size(); ++i)
        EXPECT_TRUE(SameBits(later[i], settled[i])) << "sphere " << i << " moved in its sleep";
    EXPECT_EQ(AwakeCount(), 0);
}

TEST_F(PileTest, ASleepingBodysLinksAreStillCalledEverySubStep) {
    const PhysRigidBody top = Top();
    const PhysVec place = GetPosition(top);
    Probe probe;
    // Below one millionth in every component: it must not wake the body.
    probe.action = [top](PhysController, float) {
        const PhysVec faint = V(9e-7f, 9e-7f, -9e-7f);
        const PhysVec centre = GetPosition(top);
        SetForceAt(top, &faint, &centre);
    };
    const PhysController link = AttachController(top, &probe, 0);
    kit.Frames(5);
    StepWorld(kit.world, 3 * kFrame, 3, nullptr);
    ASSERT_EQ(probe.calls.size(), 8u);
    for (const Probe::Call& call : probe.calls) EXPECT_EQ(call.controller, link);
    EXPECT_FALSE(IsAwake(top));
    EXPECT_TRUE(SameBits(GetPosition(top), place));
}

TEST_F(PileTest, AForceFromALinkWakesTheBodyForReal) {
    const PhysRigidBody top = Top();
    const float y0 = GetPosition(top).y;
    Probe probe;
    bool push = false;
    // Three times the weight, upward: the body rises at 2 g.
    probe.action = [&](PhysController, float) {
        if (!push) return;
        const PhysVec lift = V(0.0f, -3.0f * kMass * kGravityY, 0.0f);
        const PhysVec centre = GetPosition(top);
        SetForceAt(top, &lift, &centre);
    };
    AttachController(top, &probe, 0);
    kit.Frames(3);
    ASSERT_FALSE(IsAwake(top));
    push = true;
    kit.Frames(1);  // the link sets the force after this frame's move
    EXPECT_TRUE(IsAwake(top));
    EXPECT_EQ(GetPosition(top).y, y0);
    const int frames = 10;
    kit.Frames(frames);
    const float a = -2.0f * kGravityY;
    const float expected = a * kFrame * kFrame * frames * (frames + 1) / 2.0f;
    EXPECT_NEAR(GetPosition(top).y - y0, expected, 0.002f);
    EXPECT_NEAR(GetVelocity(top).y, a * kFrame * frames, 0.01f);
}

// Each way of waking, on the top sphere of the sleeping pile: right away awake, and the
// motion given survives the next steps.
enum class Wake { kImpulse, kHeldForce, kNewPlace };

struct WakeCase {
    const char* name;
    Wake how;
};

class WakeTest : public PileTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, WakesTheSleepingBodyForReal) {
    const PhysRigidBody top = Top();
    const PhysVec p0 = GetPosition(top);
    const float up = 4.0f;  // velocity given by the impulse
    switch (GetParam().how) {
        case Wake::kImpulse: {
            const PhysVec j = V(0.0f, up * kMass, 0.0f);
            ApplyImpulseAt(top, &j, &p0);
            break;
        }
        case Wake::kHeldForce: {
            const PhysVec f = V(0.0f, -3.0f * kMass * kGravityY, 0.0f);
            SetForceAt(top, &f, &p0);
            break;
        }
        case Wake::kNewPlace: {
            const PhysVec high = V(p0.x, p0.y + 5.0f, p0.z);
            SetPosition(top, &high);
            EXPECT_TRUE(SameBits(GetPosition(top), high));
            break;
        }
    }
    EXPECT_TRUE(IsAwake(top));
    const int frames = 5;
    kit.Frames(frames);
    const float n = static_cast<float>(frames);
    const float t2 = kFrame * kFrame * n * (n + 1.0f) / 2.0f;
    float expected = 0.0f;
    switch (GetParam().how) {
        case Wake::kImpulse: expected = up * kFrame * n + kGravityY * t2; break;
        case Wake::kHeldForce: expected = -2.0f * kGravityY * t2; break;
        case Wake::kNewPlace: expected = 5.0f + kGravityY * t2; break;
    }
    EXPECT_NEAR(GetPosition(top).y - p0.y, expected, 0.002f);
    EXPECT_TRUE(IsAwake(top));
}

INSTANTIATE_TEST_SUITE_P(Kit, WakeTest,
                         ::testing::Values(WakeCase{"Impulse", Wake::kImpulse},
                                           WakeCase{"HeldForce", Wake::kHeldForce},
                                           WakeCase{"NewPlace", Wake::kNewPlace}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
