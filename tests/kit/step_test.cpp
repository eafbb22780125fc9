// StepWorld: exact sub-steps of semi-implicit Euler, the order in which bodies move and
// links are called, what a callback sees, and link periods.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit_world.h"

namespace {

// Semi-implicit Euler in float, the integrator the kit promises: velocity first, then the
// position with the new velocity.
struct EulerReference {
    void Step(float acceleration, float dt) {
        v += acceleration * dt;
        y += v * dt;
    }
    float y;
    float v;
};

float Ulps(int count, float magnitude) {
    return static_cast<float>(count) * FLT_EPSILON * std::fabs(magnitude);
}

struct FreeFallCase {
    const char* name;
    float time;       // per StepWorld call
    int32_t subSteps;  // per StepWorld call
    int calls;
    float mass;
    bool sphere;  // with a geometry (swept against tunnelling) or bare
};

class FreeFallTest : public ::testing::TestWithParam<FreeFallCase> {};

TEST_P(FreeFallTest, FollowsSemiImplicitEulerInExactlyTheGivenSubSteps) {
    const FreeFallCase& c = GetParam();
    KitWorld kit;
    const PhysVec start = V(3.0f, 10.0f, -2.0f);
    const PhysRigidBody body = c.sphere ? kit.Sphere(1.5f, c.mass, start) : kit.Bare(start);
    if (!c.sphere) SetMass(body, c.mass);
    // A sideways push: x must grow exactly by the velocity times the time.
    const PhysVec push = V(0.5f * c.mass, 0.0f, 0.0f);
    ApplyImpulseAt(body, &push, &start);

    EulerReference reference{start.y, 0.0f};
    EulerReference sideways{start.x, 0.0f};
    const float dt = c.time / static_cast<float>(c.subSteps);
    for (int call = 0; call < c.calls; ++call) {
        StepWorld(kit.world, c.time, c.subSteps, nullptr);
        for (int i = 0; i < c.subSteps; ++i) {
            reference.Step(kGravityY, dt);
            sideways.v = 0.5f;
            sideways.Step(0.0f, dt);
        }

        const PhysVec p = GetPosition(body);
        const PhysVec v = GetVelocity(body);
        // Float rounding only: a few units in the last place. Explicit Euler drifts from
        // it by n g dt^2 after n sub-steps, and one sub-step more or less moves the body by
        // v dt: in every case here at least twice the tolerance after the first call.
        EXPECT_NEAR(p.y, reference.y, Ulps(4, start.y)) << "after call " << call + 1;
        EXPECT_NEAR(v.y, reference.v, Ulps(4, reference.v)) << "after call " << call + 1;
        EXPECT_NEAR(p.x, sideways.y, Ulps(4, sideways.y)) << "after call " << call + 1;
        EXPECT_FLOAT_EQ(v.x, 0.5f);
        EXPECT_EQ(p.z, start.z);
        EXPECT_EQ(v.z, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, FreeFallTest,
    ::testing::Values(FreeFallCase{"OneFrameAtATime", 0.02f, 1, 50, 1.0f, false},
                      FreeFallCase{"FiftySubStepsInOneCall", 1.0f, 50, 1, 1.0f, false},
                      FreeFallCase{"SevenSubStepsOfAnOddTime", 0.3f, 7, 4, 1.0f, false},
                      FreeFallCase{"ManyTinySubSteps", 0.01f, 100, 3, 1.0f, false},
                      FreeFallCase{"SphereOfThePile", 0.02f, 1, 60, 0.001f, true},
                      FreeFallCase{"HeavySphereInLongCalls", 0.5f, 25, 3, 50.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepWorldTest, NoSubStepsAdvanceNothingAndCallNoLink) {
    KitWorld kit;
    const PhysRigidBody body = kit.Sphere(1.0f, 1.0f, V(0.0f, 5.0f, 0.0f));
    Probe probe;
    AttachController(body, &probe, 0);
    for (int32_t subSteps : {0, -3}) {
        StepWorld(kit.world, 0.02f, subSteps, nullptr);
        EXPECT_VEC_NEAR(GetPosition(body), V(0.0f, 5.0f, 0.0f), 0.0f) << subSteps;
        EXPECT_VEC_NEAR(GetVelocity(body), V(0.0f, 0.0f, 0.0f), 0.0f) << subSteps;
    }
    EXPECT_TRUE(probe.calls.empty());
}

// Three free bodies A, B, C made in that order, each moving and turning differently. B
// has two links, the others one. The links log who was called; B's first link also
// records what it sees of all three.
class CallOrderTest : public ::testing::Test {
protected:
    struct Seen {
        PhysVec positionA, positionB, positionC;
        PhysRotation rotationC;
        PhysVec transformC;
        PhysVec velocityA, velocityC, angularVelocityC;
    };

    void SetUp() override {
        a = kit.Bare(V(-4.0f, 50.0f, 0.0f));
        b = kit.Bare(V(0.0f, 60.0f, 0.0f));
        c = kit.Bare(V(4.0f, 70.0f, 0.0f));
        Kick(a, V(1.0f, 2.0f, 0.0f), V(0.0f, 0.0f, 1.0f));
        Kick(b, V(0.0f, -3.0f, 1.0f), V(1.0f, 0.0f, 0.0f));
        Kick(c, V(-2.0f, 5.0f, 0.5f), V(0.0f, 1.0f, 0.0f));
        // Attached latest body first: the call order is still creation order.
        Log(c, &probeC, "c");
        Log(b, &probeB0, "b0", [this](PhysController controller) {
            seen.push_back(Seen{GetPosition(a), GetPosition(b), GetPosition(c), GetRotation(c),
                                GetTransform(c).position, GetVelocity(a), GetVelocity(c),
                                GetAngularVelocity(c)});
            EXPECT_EQ(ControllerBody(controller), b);
        });
        Log(b, &probeB1, "b1");
        Log(a, &probeA, "a");
    }

    // An off-centre impulse, so that the body also turns.
    static void Kick(PhysRigidBody body, PhysVec impulse, PhysVec arm) {
        const PhysVec p = GetPosition(body);
        const PhysVec point = V(p.x + arm.x, p.y + arm.y, p.z + arm.z);
        ApplyImpulseAt(body, &impulse, &point);
    }

    void Log(PhysRigidBody body, Probe* probe, const char* name,
             std::function<void(PhysController)> also = nullptr) {
        const PhysController link = AttachController(body, probe, 0);
        ASSERT_NE(link, nullptr);
        probe->action = [this, link, name, also](PhysController controller, float dt) {
            EXPECT_EQ(controller, link) << name;
            log += std::string(name) + "@" + std::to_string(dt) + " ";
            if (also) also(controller);
        };
    }

    KitWorld kit;
    PhysRigidBody a, b, c;
    Probe probeA, probeB0, probeB1, probeC;
    std::string log;
    std::vector<Seen> seen;
};

TEST_F(CallOrderTest, LinksRunInCreationThenAttachOrderEverySubStep) {
    StepWorld(kit.world, 0.06f, 3, nullptr);
    const std::string round = "a@" + std::to_string(0.06f / 3) + " b0@" +
                              std::to_string(0.06f / 3) + " b1@" + std::to_string(0.06f / 3) +
                              " c@" + std::to_string(0.06f / 3) + " ";
    EXPECT_EQ(log, round + round + round);
    ASSERT_EQ(probeA.calls.size(), 3u);
    for (const Probe::Call& call : probeA.calls) EXPECT_EQ(call.dt, 0.06f / 3);
}

TEST_F(CallOrderTest, ACallbackSeesEarlierBodiesMovedAndLaterOnesNotYet) {
    for (int frame = 0; frame < 3; ++frame) {
        const PhysVec cBefore = GetPosition(c);
        const PhysRotation cRotationBefore = GetRotation(c);
        StepWorld(kit.world, kFrame, 1, nullptr);
        ASSERT_EQ(seen.size(), static_cast<size_t>(frame + 1));
        const Seen& s = seen.back();
        // A moved before B's links ran; B itself has just moved.
        EXPECT_VEC_NEAR(s.positionA, GetPosition(a), 0.0f);
        EXPECT_VEC_NEAR(s.positionB, GetPosition(b), 0.0f);
        // C, made after B, still stands where the sub-step found it, turned as it was...
        EXPECT_VEC_NEAR(s.positionC, cBefore, 0.0f);
        EXPECT_VEC_NEAR(s.transformC, cBefore, 0.0f);
        ExpectRotationNear(s.rotationC, cRotationBefore, 0.0f);
        // ...though it did move in this sub-step.
        EXPECT_GT(std::fabs(GetPosition(c).y - cBefore.y), 0.05f);
        EXPECT_GT(std::fabs(GetRotation(c).col[1].z - cRotationBefore.col[1].z), 1e-3f);
        // Every velocity was updated before any body moved.
        EXPECT_VEC_NEAR(s.velocityA, GetVelocity(a), 0.0f);
        EXPECT_VEC_NEAR(s.velocityC, GetVelocity(c), 0.0f);
        EXPECT_VEC_NEAR(s.angularVelocityC, GetAngularVelocity(c), 0.0f);
    }
    // Outside the step every body reads as it is.
    const PhysTransform t = GetTransform(c);
    EXPECT_VEC_NEAR(t.position, GetPosition(c), 0.0f);
}

// A link's period p: called on one sub-step in every p + 1, first after p sub-steps have
// passed since it was attached. A clock link on a body made first counts the sub-steps.
struct PeriodCase {
    int32_t period;
    int32_t subStepsPerCall;
    int32_t subStepsBeforeAttach;
};

class PeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodTest, CalledOnEveryPeriodPlusOneSubStepFirstAfterPeriodSubSteps) {
    const PeriodCase& c = GetParam();
    KitWorld kit;
    const PhysRigidBody clockBody = kit.Bare(V(0.0f, 50.0f, 0.0f));
    const PhysRigidBody served = kit.Bare(V(5.0f, 50.0f, 0.0f));
    int subStep = 0;
    Probe clock;
    clock.action = [&subStep](PhysController, float) { ++subStep; };
    AttachController(clockBody, &clock, 0);
    for (int i = 0; i < c.subStepsBeforeAttach; ++i) StepWorld(kit.world, kFrame, 1, nullptr);

    std::vector<int> calledOn;
    Probe probe;
    probe.action = [&](PhysController, float) { calledOn.push_back(subStep); };
    ASSERT_NE(AttachController(served, &probe, c.period), nullptr);
    const int total = 24;
    for (int done = 0; done < total; done += c.subStepsPerCall)
        StepWorld(kit.world, kFrame * static_cast<float>(c.subStepsPerCall), c.subStepsPerCall,
                  nullptr);

    std::vector<int> expected;
    for (int k = c.period + 1; k <= total; k += c.period + 1)
        expected.push_back(c.subStepsBeforeAttach + k);
    EXPECT_EQ(calledOn, expected);
}

INSTANTIATE_TEST_SUITE_P(Kit, PeriodTest,
                         ::testing::Values(PeriodCase{0, 1, 0}, PeriodCase{1, 1, 0},
                                           PeriodCase{2, 1, 0}, PeriodCase{5, 1, 0},
                                           PeriodCase{0, 4, 0}, PeriodCase{2, 6, 0},
                                           PeriodCase{3, 8, 0}, PeriodCase{0, 1, 3},
                                           PeriodCase{2, 3, 5}, PeriodCase{23, 24, 0}),
                         [](const auto& info) {
                             return "Period" + std::to_string(info.param.period) + "_Per" +
                                    std::to_string(info.param.subStepsPerCall) + "_After" +
                                    std::to_string(info.param.subStepsBeforeAttach);
                         });

}  // namespace
