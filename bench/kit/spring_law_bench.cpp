// Cost of one spring evaluation through the kit, as StepWorld makes it for every served
// body on every sub-step: both ends read afresh, the law, the hand-over.
#include <benchmark/benchmark.h>

#include "kit/phys_kit_views.h"
#include "scene/spring_controller.h"
#include "scene/vec_math.h"

namespace {

struct TwoBodies {
    TwoBodies() {
        WorldSizes sizes = {};
        sizes.rigidBodiesCount = 2;
        sizes.geometriesCount = 2;
        sizes.controllerCount = 2;
        const PhysVec gravity = MakePhysVec(0.0f, 0.0f, 0.0f);
        world = CreateWorld(&sizes, nullptr, &gravity);
        lower = Body(MakePhysVec(0.0f, 10.0f, 0.0f));
        upper = Body(MakePhysVec(0.5f, 24.0f, -0.3f));
        spring = new SpringController(lower, upper);
        spring->SetRestLength(15.0f);
        spring->SetDamping(0.01f);
        spring->SetFirstAttachment(MakePhysVec(0.0f, 0.5f, 0.0f));
        spring->SetSecondAttachment(MakePhysVec(0.0f, -0.5f, 0.0f));
        link = GetBodyController(lower, 0);
    }
    // The spring lives on to the end of the process, as the programs' springs do.
    ~TwoBodies() { DestroyWorld(world); }
    PhysRigidBody Body(PhysVec at) {
        const PhysRigidBody body = CreateRigidBody(world);
        MakeBox(AddGeometry(body), 20.0f, 1.0f, 20.0f);
        SetPosition(body, &at);
        const PhysVec spin = MakePhysVec(0.01f, 0.0f, 0.0f);
        const PhysVec rim = at + MakePhysVec(0.0f, 0.0f, 5.0f);
        ApplyImpulseAt(body, &spin, &rim);
        return body;
    }
    PhysWorld world;
    PhysRigidBody lower, upper;
    SpringController* spring;
    PhysController link;
};

void BM_PlainSpring(benchmark::State& state) {
    TwoBodies bodies;
    for (auto _ : state) bodies.spring->OnControllerStep(bodies.link, 0.02f);
    benchmark::DoNotOptimize(GetHeldForce(bodies.lower));
}
BENCHMARK(BM_PlainSpring);

void BM_BendingResistantSpring(benchmark::State& state) {
    TwoBodies bodies;
    SpringAlignment alignment = {true, true, MakePhysVec(0.0f, 1.0f, 0.0f),
                                 MakePhysVec(0.0f, -1.0f, 0.0f), 15.0f, 1.5f, 500.0f, 10.0f};
    bodies.spring->SetAlignment(alignment);
    for (auto _ : state) bodies.spring->OnControllerStep(bodies.link, 0.02f);
    benchmark::DoNotOptimize(GetHeldTorque(bodies.lower));
}
BENCHMARK(BM_BendingResistantSpring);

}  // namespace

BENCHMARK_MAIN();
