// Spheres dropped as key 'p' drops them, in the scene this program is built with, over
// many seeds: none passes through the floor or a slab, none ends up inside one, and where
// the pile can settle (nothing but kinematic bodies under it) it sleeps without sinking
// or jitter. One source, compiled once per scene; PLOVENT_SCENE names the scene.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/phys_kit.h"
#include "kit/phys_kit_views.h"
#include "scene/physics_scene.h"
#include "scene/random.h"
#include "scene/spring_controller.h"

namespace {

struct SceneExpectation {
    const char* scene;
    int32_t setupBodies;  // rigid bodies of the set-up, before the spheres
    // Only kinematic bodies under the pile: it must come to rest and sleep. Where plates
    // on springs stand among the spheres, they keep pushing some of them around.
    bool pileSleeps;
};

const SceneExpectation kScenes[] = {
    {"cube-pendulum", 1, true},
    {"stiff-cube-pendulum", 1, true},
    {"spring-legged-plate", 5, false},
    {"two-plates-one-spring", 2, false},
    {"two-plates-four-springs", 2, false},
};

const SceneExpectation& ThisScene() {
    for (const SceneExpectation& e : kScenes)
        if (std::strcmp(e.scene, PLOVENT_SCENE) == 0) return e;
    ADD_FAILURE() << "no expectations for " << PLOVENT_SCENE;
    return kScenes[0];
}

constexpr float kRadius = 0.75f;
constexpr int kFrames = 1000;  // the highest sphere lands after about 250, all sleep by 850
constexpr float kVisibleSink = 0.02f;

// A kinematic box of the scene: the floor or a slab.
struct Holder {
    PhysVec centre;
    PhysVec half;
    float Top() const { return centre.y + half.y; }
    bool OverOrUnder(const PhysVec& p) const {
        return std::fabs(p.x - centre.x) <= half.x && std::fabs(p.z - centre.z) <= half.z;
    }
    bool Inside(const PhysVec& p) const {
        return OverOrUnder(p) && std::fabs(p.y - centre.y) <= half.y;
    }
};

std::string Where(const PhysVec& p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

class DropTest : public ::testing::TestWithParam<uint32_t> {
protected:
    // As in the programs, the springs outlive the world and stay reachable from static
    // storage until the process ends; only the scene object is this test's own.
    void TearDown() override {
        static SpringController* springsOfEndedScenes[1024];
        static size_t kept = 0;
        for (int32_t i = 0; scene && i < scene->springCount; ++i)
            if (kept < std::size(springsOfEndedScenes))
                springsOfEndedScenes[kept++] = scene->springs[i];
    }

    void SetUp() override {
        scene = std::make_unique<PhysicsScene>();
        scene->SetupScene();
        ASSERT_EQ(scene->rigidCount, ThisScene().setupBodies);
        // Seeds a millisecond apart, as the programs' clocks give them, start alike:
        // spread them over the generator's state.
        SeedRandom(GetParam() * 2654435761u);
        scene->OnKey('p');
        ASSERT_EQ(scene->rigidCount, 201);
        for (int32_t i = ThisScene().setupBodies; i < 200; ++i) {
            ASSERT_NE(scene->rigidBodies[i], nullptr);
            spheres.push_back(scene->rigidBodies[i]);
        }
        for (int32_t i = 0; i < scene->kinematicCount; ++i) {
            const PhysKinematicBody body = scene->kinematicBodies[i];
            RewindGeometries(body);
            PhysVec size;
            ASSERT_EQ(BoxSize(NextGeometry(body), &size), 1);
            holders.push_back(Holder{GetKinematicPosition(body),
                                     PhysVec{0.5f * size.x, 0.5f * size.y, 0.5f * size.z, 0}});
        }
    }

    const Holder& Floor() const { return holders[0]; }

    std::unique_ptr<PhysicsScene> scene;
    std::vector<PhysRigidBody> spheres;
    std::vector<Holder> holders;
};

TEST_P(DropTest, SpheresComeToRestOnWhatHoldsThemWithoutPassingThrough) {
    std::vector<PhysVec> before;
    for (PhysRigidBody s : spheres) before.push_back(GetPosition(s));
    std::string firstFault;
    int faults = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        scene->Step(0.02f);
        for (size_t i = 0; i < spheres.size(); ++i) {
            const PhysVec p = GetPosition(spheres[i]);
            for (size_t h = 0; h < holders.size(); ++h) {
                const Holder& holder = holders[h];
                // Its centre went from above the top face to below it, straight over the
                // box: it passed into or through it. Or its centre is inside the box.
                const bool crossed = holder.OverOrUnder(before[i]) && holder.OverOrUnder(p) &&
                                     before[i].y > holder.Top() && p.y < holder.Top();
                if (crossed || holder.Inside(p)) {
                    if (faults++ == 0)
                        firstFault = "sphere " + std::to_string(i) + " at " + Where(p) +
                                     " from " + Where(before[i]) + ", kinematic body " +
                                     std::to_string(h) + ", frame " + std::to_string(frame);
                }
            }
            before[i] = p;
        }
    }
    EXPECT_EQ(faults, 0) << "first: " << firstFault;

    // Below the floor's top inside its extent is a fall-through; a sphere that left over
    // the floor's edge is not one. What rests on a holder rests on its top.
    int below = 0;
    float deepest = 0.0f;
    std::vector<PhysRigidBody> onFloor;
    std::vector<PhysVec> settled;
    for (PhysRigidBody s : spheres) {
        const PhysVec p = GetPosition(s);
        if (Floor().OverOrUnder(p)) {
            if (p.y < Floor().Top()) ++below;
            onFloor.push_back(s);
            settled.push_back(p);
        }
        for (const Holder& holder : holders) {
            const float gap = p.y - holder.Top();
            if (holder.OverOrUnder(p) && gap > 0.0f && gap < kRadius + 0.05f)
                deepest = std::fmax(deepest, kRadius - gap);
        }
    }
    EXPECT_EQ(below, 0);
    if (!ThisScene().pileSleeps) return;

    EXPECT_LT(deepest, kVisibleSink) << "a resting sphere sank into what holds it";
    ASSERT_GT(onFloor.size(), spheres.size() - 5);
    int awake = 0;
    for (PhysRigidBody s : onFloor) awake += IsAwake(s) ? 1 : 0;
    EXPECT_EQ(awake, 0) << "of " << onFloor.size() << " spheres on the floor";
    for (int frame = 0; frame < 50; ++frame) scene->Step(0.02f);
    float moved = 0.0f;
    for (size_t i = 0; i < onFloor.size(); ++i) {
        const PhysVec p = GetPosition(onFloor[i]);
        moved = std::fmax(moved, std::fabs(p.x - settled[i].x) + std::fabs(p.y - settled[i].y) +
                                     std::fabs(p.z - settled[i].z));
    }
    EXPECT_LT(moved, 1e-4f) << "the settled pile jitters";
}

// A few seeds for every build; the sweep over many more runs in the ordinary build.
INSTANTIATE_TEST_SUITE_P(Quick, DropTest, ::testing::Range(1u, 4u));
INSTANTIATE_TEST_SUITE_P(Sweep, DropTest, ::testing::Range(4u, 52u));

}  // namespace
