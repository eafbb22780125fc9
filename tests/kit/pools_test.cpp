// The world's pools: sized once from WorldSizes, handed out front to back, then refused
// with a silent null; the record and gravity are copied; DestroyWorld ignores null.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit_world.h"

namespace {

// One row of the table: the counts asked of CreateWorld, which may be negative. The name becomes
// part of the generated test name, so it must be unique and contain only characters gtest accepts.
struct PoolCase {
    const char* name;
    int32_t rigid, kinematic, geometries, controllers;
};

// The capacity a requested count should give: -5 counts as 0. The raw count still goes to
// CreateWorld; only the expectations are clamped.
int32_t Usable(int32_t capacity) { return std::max<int32_t>(capacity, 0); }

// Needs at least capacity entries in got, in the order they were requested. Entries below capacity
// must be non-null and all different, and the rest null.
template <class T>
void ExpectFrontThenNull(const std::vector<T>& got, int32_t capacity, const char* pool) {
    std::set<T> distinct;
    for (size_t i = 0; i < got.size(); ++i) {
        if (static_cast<int32_t>(i) < capacity) {
            EXPECT_NE(got[i], nullptr) << pool << " " << i;
            distinct.insert(got[i]);
        } else {
            EXPECT_EQ(got[i], nullptr) << pool << " " << i;
        }
    }
    // A handle given out twice, or too few attempts, leaves the set smaller than the capacity.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(capacity)) << pool;
}

class PoolTest : public ::testing::TestWithParam<PoolCase> {};

TEST_P(PoolTest, HandsOutItsCapacityThenRefusesSilently) {
    const PoolCase& c = GetParam();
    WorldSizes sizes = SceneSizes(c.rigid, c.kinematic);
    sizes.geometriesCount = c.geometries;
    sizes.controllerCount = c.controllers;
    const PhysVec gravity = V(0.0f, kGravityY, 0.0f);
    const PhysWorld world = CreateWorld(&sizes, nullptr, &gravity);
    ASSERT_NE(world, nullptr);
    const int32_t rigid = Usable(c.rigid), kinematic = Usable(c.kinematic);
    const int32_t geometries = Usable(c.geometries), controllers = Usable(c.controllers);

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::vector<PhysRigidBody> rigidBodies;
    // Three requests past the capacity, so refusal is seen to last beyond the first null.
    for (int32_t i = 0; i < rigid + 3; ++i) rigidBodies.push_back(CreateRigidBody(world));
    std::vector<PhysKinematicBody> kinematicBodies;
    for (int32_t i = 0; i < kinematic + 3; ++i)
        kinematicBodies.push_back(CreateKinematicBody(world));
    // Geometries go to the bodies in turn, rigid and kinematic alike.
    std::vector<PhysGeometry> added;
    // Sized from the clamped counts, since a negative sum would turn into a huge vector size.
    std::vector<int32_t> expectedCount(rigid + kinematic, 0);
    // The guard on the body count also keeps the modulo below from dividing by zero. In "Small" (3
    // rigid, 2 kinematic, 4 geometries) the seven tries go to targets 0 1 2 3 4 0 1; the first
    // four succeed, so the expected counts are 1 1 1 1 0.
    for (int32_t i = 0; rigid + kinematic > 0 && i < geometries + 3; ++i) {
        const int32_t target = i % (rigid + kinematic);
        added.push_back(target < rigid ? AddGeometry(rigidBodies[target])
                                       : AddGeometry(kinematicBodies[target - rigid]));
        if (added.back()) ++expectedCount[target];
    }
    Probe probe;
    std::vector<PhysController> links;
    for (int32_t i = 0; rigid > 0 && i < controllers + 3; ++i)
        links.push_back(AttachController(rigidBodies[i % rigid], &probe, 0));
    // Capture ends before the first expectation on the pools, so failure messages are not
    // swallowed or mistaken for output of the kit.
    const std::string said =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();

    ExpectFrontThenNull(rigidBodies, rigid, "rigid");
    ExpectFrontThenNull(kinematicBodies, kinematic, "kinematic");
    if (rigid + kinematic > 0) {
        ExpectFrontThenNull(added, geometries, "geometry");
    }
    if (rigid > 0) {
        ExpectFrontThenNull(links, controllers, "controller");
    }
    EXPECT_EQ(said, "") << "refusals are silent";
    EXPECT_EQ(RigidBodiesUsed(world), rigid);
    EXPECT_EQ(KinematicBodiesUsed(world), kinematic);
    // Without bodies no geometry was ever requested, so none is in use whatever the capacity.
    EXPECT_EQ(GeometriesUsed(world), rigid + kinematic > 0 ? geometries : 0);
    EXPECT_EQ(ControllersUsed(world), rigid > 0 ? controllers : 0);
    for (int32_t b = 0; b < rigid + kinematic; ++b)
        EXPECT_EQ(b < rigid ? GeometryCount(rigidBodies[b])
                            : GeometryCount(kinematicBodies[b - rigid]),
                  expectedCount[b])
            << "body " << b;
    for (int32_t b = 0; b < rigid; ++b) {
        std::vector<PhysController> own;
        for (int32_t i = 0; GetBodyController(rigidBodies[b], i); ++i)
            own.push_back(GetBodyController(rigidBodies[b], i));
        std::vector<PhysController> expected;
        // Attempt i went to body i % rigid, so body b owns every rigid-th link from b on. With 4
        // bodies and 5 controllers, body 0 has links 0 and 4. Comparing vectors also checks attach
        // order.
        for (size_t i = b; i < links.size(); i += rigid)
            if (links[i]) expected.push_back(links[i]);
        EXPECT_EQ(own, expected) << "links of body " << b;
    }

    // The refusals left the world whole: it steps, and what was handed out works.
    StepWorld(world, kFrame, 1, nullptr);
    // All links share one probe and have period 0, so a single sub-step gives one call per link
    // handed out.
    EXPECT_EQ(probe.calls.size(), static_cast<size_t>(rigid > 0 ? controllers : 0));
    if (rigid > 0) {
        EXPECT_LT(GetVelocity(rigidBodies[0]).y, 0.0f);
    }
    DestroyWorld(world);
}

INSTANTIATE_TEST_SUITE_P(Kit, PoolTest,
                         ::testing::Values(PoolCase{"AsTheScenesMakeIt", 200, 10, 210, 50},
                                           PoolCase{"Small", 3, 2, 4, 2},
                                           PoolCase{"FewerGeometriesThanBodies", 4, 1, 2, 5},
                                           PoolCase{"OneRigidBodyOnly", 1, 0, 1, 1},
                                           PoolCase{"Empty", 0, 0, 0, 0},
                                           PoolCase{"NegativeCountsAsEmpty", -5, -1, -3, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldTest, CopiesTheSizesAndTheGravityItIsGiven) {
    WorldSizes sizes = SceneSizes(2, 1);
    PhysVec gravity = V(1.0f, -2.0f, 0.5f);
    const PhysWorld world = CreateWorld(&sizes, nullptr, &gravity);
    ASSERT_NE(world, nullptr);
    const WorldSizes asGiven = sizes;
    // Overwriting the caller's structs after creation exposes a world that merely kept pointers to
    // them.
    sizes = SceneSizes(500, 500);
    gravity = V(0.0f, 100.0f, 0.0f);

    const WorldSizes kept = GetWorldSizes(world);
    EXPECT_EQ(kept.rigidBodiesCount, asGiven.rigidBodiesCount);
    EXPECT_EQ(kept.kinematicBodyCount, asGiven.kinematicBodyCount);
    EXPECT_EQ(kept.controllerCount, asGiven.controllerCount);
    EXPECT_EQ(kept.overlapPairCount, asGiven.overlapPairCount);
    EXPECT_EQ(kept.geometriesCount, asGiven.geometriesCount);
    EXPECT_EQ(kept.terrainNodeGrowBy, asGiven.terrainNodeGrowBy);
    ASSERT_NE(CreateRigidBody(world), nullptr);
    const PhysRigidBody body = CreateRigidBody(world);
    ASSERT_NE(body, nullptr);
    // The third body is refused because the capacity is still 2, not the 500 written since.
    EXPECT_EQ(CreateRigidBody(world), nullptr);

    // Gravity acts on every rigid body, as it was given.
    StepWorld(world, 0.5f, 1, nullptr);
    // One sub-step of 0.5 s from rest gives gravity times 0.5: (1, -2, 0.5) becomes (0.5, -1,
    // 0.25).
    EXPECT_VEC_NEAR(GetVelocity(body), V(0.5f, -1.0f, 0.25f), 1e-6f);
    DestroyWorld(world);
}

TEST(WorldTest, DestroyingANullWorldDoesNothing) {
    // The block runs in a child process and must end it itself; a crash in either call would
    // prevent exit code 0.
    EXPECT_EXIT(
        {
            DestroyWorld(nullptr);
            DestroyWorld(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
