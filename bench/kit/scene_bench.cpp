// Kit step cost of one scene, built by the program's own set-up, against a plain Bullet
// world that mirrors it body for body; compiled once per scene, PLOVENT_SCENE names it.
//
//   plovent-kit-bench-<scene> [repetitions] [--header]
//
// Rows: the set-up alone over steps 1-2000, and with key 'p''s pile over steps 1-500
// (falling and landing) and 1001-1500 (later). Layer: PhysicsScene::Step, that is the kit
// with the springs' force law in its controller callbacks. Plain: the mirror in a
// PlainWorld, whose springs run the same law from Bullet's pre-tick callback (see
// plain_world.h). The mirror copies every body's shape, mass, inertia, angular damping and
// place, and every spring's ends, attachments, rest length and alignment, from the kit
// world as the set-up left it; a spring's stiffness and damping have no getter and come
// from the table below, the values the set-ups give.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "kit/kit_internal.h"
#include "plain_world.h"
#include "scene/physics_scene.h"
#include "scene/random.h"
#include "scene/spring_controller.h"

namespace {

struct SpringGains {
    const char* scene;
    float stiffness, damping;
};

const SpringGains kGains[] = {
    {"cube-pendulum", 0.025f, 0.0001f},       {"stiff-cube-pendulum", 0.025f, 0.0001f},
    {"spring-legged-plate", 2.0f, 0.01f},     {"two-plates-one-spring", 1.0f, 0.01f},
    {"two-plates-four-springs", 0.2f, 0.01f},
};

constexpr float kFrame = 0.02f;
constexpr uint32_t kSeed = 20270101u;

const SpringGains& Gains() {
    for (const SpringGains& g : kGains)
        if (std::strcmp(g.scene, PLOVENT_SCENE) == 0) return g;
    std::fprintf(stderr, "no spring gains for %s\n", PLOVENT_SCENE);
    std::exit(2);
}

btVector3 Bt(const PhysVec& v) { return btVector3(v.x, v.y, v.z); }

// The program's scene, set up and, with `pile`, after one press of 'p'.
std::unique_ptr<PhysicsScene> MakeScene(bool pile) {
    auto scene = std::make_unique<PhysicsScene>();
    scene->SetupScene();
    if (pile) {
        SeedRandom(kSeed);
        scene->OnKey('p');
    }
    return scene;
}

// Builds the plain twin of a scene that has not been stepped yet.
void Mirror(const PhysicsScene& scene, PlainWorld& plain) {
    std::map<const void*, btRigidBody*> twin;
    for (int32_t i = 0; i < scene.kinematicCount; ++i) {
        const PhysKinematicBody body = scene.kinematicBodies[i];
        RewindGeometries(body);
        PhysVec size;
        BoxSize(NextGeometry(body), &size);
        twin[body] = plain.AddStaticBox(Bt(size), Bt(GetKinematicPosition(body)));
    }
    for (int32_t i = 0; i < scene.rigidCount; ++i) {
        const PhysRigidBody body = scene.rigidBodies[i];
        if (!body) continue;
        RewindGeometries(body);
        const PhysGeometry g = NextGeometry(body);
        PhysVec size;
        float diameter;
        if (BoxSize(g, &size))
            twin[body] = plain.AddBox(Bt(size), GetMass(body), body->inertia,
                                      Bt(GetPosition(body)), body->angularDamping);
        else if (SphereDiameter(g, &diameter))
            twin[body] = plain.AddSphere(diameter, GetMass(body), Bt(GetPosition(body)));
    }
    for (int32_t i = 0; i < scene.springCount; ++i) {
        const SpringController* s = scene.springs[i];
        const SpringAlignment a = s->GetAlignment();
        const bool rigid = s->GetSecondBodyKind() == 0;
        const void* second = rigid ? static_cast<const void*>(s->GetSecondRigidBody())
                                   : static_cast<const void*>(s->GetSecondKinematicBody());
        plain.AddSpring(PlainSpring{twin.at(s->GetFirstBody()), twin.at(second), rigid,
                                    Bt(s->GetFirstAttachment()), Bt(s->GetSecondAttachment()),
                                    s->GetRestLength(), Gains().stiffness, Gains().damping,
                                    a.alignFirst, a.alignSecond, Bt(a.firstAxis),
                                    Bt(a.secondAxis), a.lateralStiffness, a.lateralDamping,
                                    a.angularStiffness, a.angularDamping});
    }
}

struct Row {
    const char* name;
    bool pile;
    int first, last;
};

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool header = argc > 2 && std::strcmp(argv[2], "--header") == 0;
    // The set-up alone steps in a few microseconds: a longer window steadies its figure.
    const Row rows[] = {{"start, steps 1-2000", false, 0, 2000},
                        {"pile, steps 1-500", true, 0, 500},
                        {"pile, steps 1001-1500", true, 1000, 1500}};
    if (header) {
        std::printf("Scenes: time per step in microseconds, median of %d runs\n", repetitions);
        std::printf("%-26s %-24s %10s %10s %8s\n", "scene", "window", "layer", "plain", "ratio");
    }
    for (const Row& row : rows) {
        std::vector<double> layer, plain;
        for (int r = 0; r < repetitions; ++r) {
            for (int side = 0; side < 2; ++side) {
                WindowTimer timer({{row.first, row.last}});
                std::unique_ptr<PhysicsScene> scene = MakeScene(row.pile);
                if ((side + r) % 2 == 0) {
                    timer.Run(row.last, [&] { scene->Step(kFrame); });
                    layer.push_back(timer.PerStep(0));
                } else {
                    PlainWorld twin(btVector3(0.0f, -9.81f, 0.0f));
                    Mirror(*scene, twin);
                    timer.Run(row.last, [&] { twin.Step(kFrame); });
                    plain.push_back(timer.PerStep(0));
                }
                // The springs outlive their world, as in the programs; a handful per run.
                scene->DestroyWorld();
            }
        }
        const double l = Median(layer), p = Median(plain);
        std::printf("%-26s %-24s %10.2f %10.2f %8.3f\n", PLOVENT_SCENE, row.name, l * 1e6,
                    p * 1e6, l / p);
    }
    return 0;
}
