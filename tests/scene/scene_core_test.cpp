// The scene core: its tables and counters, the world record it hands the kit, the step,
// the body factories with the kit's refusal and a full table, and destruction.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "scene_support.h"

namespace {

TEST(SceneConstruction, ClearsWorldCountersAndBodyTablesWhateverTheMemoryHeld) {
    // Not a static object: the memory starts dirty, so only the constructor can clear it.
    void* raw = ::operator new(sizeof(PhysicsScene));
    std::memset(raw, 0xAB, sizeof(PhysicsScene));
    PhysicsScene* scene = new (raw) PhysicsScene();

    EXPECT_EQ(scene->world, nullptr);
    EXPECT_EQ(scene->rigidCount, 0);
    EXPECT_EQ(scene->kinematicCount, 0);
    EXPECT_EQ(scene->springCount, 0);
    for (int i = 0; i < PhysicsScene::kTableSize; ++i) {
        ASSERT_EQ(scene->rigidBodies[i], nullptr) << "rigid slot " << i;
        ASSERT_EQ(scene->kinematicBodies[i], nullptr) << "kinematic slot " << i;
    }
    scene->~PhysicsScene();  // no world: must touch nothing
    ::operator delete(raw);
}

struct SizesCase {
    int32_t rigid;
    int32_t kinematic;
    WorldSizes expected;
};
void PrintTo(const SizesCase& c, std::ostream* os) {
    *os << c.rigid << " rigid, " << c.kinematic << " kinematic";
}

class CreateWorldSizes : public ::testing::TestWithParam<SizesCase> {};

TEST_P(CreateWorldSizes, HandsTheKitTheRecordAndKeepsTheCapacities) {
    const SizesCase& c = GetParam();
    ScenePtr scene = MakeScene();
    scene->CreateWorld(c.rigid, c.kinematic, V(0.0f, -9.81f, 0.0f));
    ASSERT_NE(scene->world, nullptr);
    EXPECT_EQ(scene->rigidCapacity, c.rigid);
    EXPECT_EQ(scene->kinematicCapacity, c.kinematic);

    const WorldSizes got = GetWorldSizes(scene->world);
    EXPECT_EQ(got.rigidBodiesCount, c.expected.rigidBodiesCount);
    EXPECT_EQ(got.kinematicBodyCount, c.expected.kinematicBodyCount);
    EXPECT_EQ(got.rigidParticleCount, c.expected.rigidParticleCount);
    EXPECT_EQ(got.controllerCount, c.expected.controllerCount);
    EXPECT_EQ(got.overlapPairCount, c.expected.overlapPairCount);
    EXPECT_EQ(got.geometriesCount, c.expected.geometriesCount);
    EXPECT_EQ(got.constraintCount, c.expected.constraintCount);
    EXPECT_EQ(got.constraintSetsCount, c.expected.constraintSetsCount);
    EXPECT_EQ(got.constraintBufferCount, c.expected.constraintBufferCount);
    EXPECT_EQ(got.sensorCount, c.expected.sensorCount);
    EXPECT_EQ(got.terrainNodeStartCount, c.expected.terrainNodeStartCount);
    EXPECT_EQ(got.terrainNodeGrowBy, c.expected.terrainNodeGrowBy);
}

// n = r + k bodies: n (n - 1) / 2 distinct pairs, one geometry each.
INSTANTIATE_TEST_SUITE_P(
    Capacities, CreateWorldSizes,
    ::testing::Values(
        SizesCase{200, 10, {200, 10, 0, 50, 210 * 209 / 2, 210, 100, 100, 2000, 100, 200, -1}},
        SizesCase{1, 0, {1, 0, 0, 50, 0, 1, 100, 100, 2000, 100, 200, -1}},
        SizesCase{0, 0, {0, 0, 0, 50, 0, 0, 100, 100, 2000, 100, 200, -1}},
        SizesCase{
            1000, 1000, {1000, 1000, 0, 50, 2000 * 1999 / 2, 2000, 100, 100, 2000, 100, 200, -1}}),
    [](const auto& info) {
        return "Rigid" + std::to_string(info.param.rigid) + "Kinematic" +
               std::to_string(info.param.kinematic);
    });

// A callback that only records how the kit calls it.
struct CallRecorder : BodyControllerCallback {
    void OnControllerStep(PhysController, float dt) override { steps.push_back(dt); }
    std::vector<float> steps;
};

TEST(SceneStep, IsOneKitSubStepOfTheWholeTime) {
    ScenePtr scene = MakeSceneWithWorld();
    const PhysRigidBody body = scene->CreateRigidBody();
    CallRecorder recorder;
    ASSERT_NE(AttachController(body, &recorder, 0), nullptr);

    scene->Step(0.02f);

    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(recorder.steps[0], 0.02f);
    // Semi-implicit Euler over one sub-step of 0.02 s: v = g dt, then y = v dt. Two
    // sub-steps of 0.01 s would leave y at -0.0029.
    const float v = -9.81f * 0.02f;
    EXPECT_NEAR(GetVelocity(body).y, v, 1e-6f);
    EXPECT_NEAR(GetPosition(body).y, v * 0.02f, 1e-7f);
}

TEST(SceneStep, GravityPassedAsATemporaryActsOnEveryBody) {
    ScenePtr scene = MakeScene();
    scene->CreateWorld(200, 10, V(1.0f, 2.0f, -3.0f));
    const PhysRigidBody a = scene->CreateRigidBody();
    const PhysRigidBody b = scene->CreateRigidBody();
    scene->Step(0.5f);
    EXPECT_VEC_NEAR(GetVelocity(a), V(0.5f, 1.0f, -1.5f), 1e-6f);
    EXPECT_VEC_NEAR(GetVelocity(b), V(0.5f, 1.0f, -1.5f), 1e-6f);
}

TEST(RigidFactory, StoresAndCountsTheKitsRefusalsUntilTheTableIsFull) {
    ScenePtr scene = MakeScene();
    scene->CreateWorld(3, 0, V(0.0f, 0.0f, 0.0f));
    std::vector<PhysRigidBody> made;
    for (int i = 0; i < 3; ++i) made.push_back(scene->CreateRigidBody());
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(scene->rigidBodies[i], made[i]);
    }
    EXPECT_EQ(scene->rigidCount, 3);

    // Each refusal takes the next slot.
    for (int32_t slot = 3; slot < PhysicsScene::kTableSize; ++slot) {
        ASSERT_EQ(scene->CreateRigidBody(), nullptr);
        ASSERT_EQ(scene->rigidCount, slot + 1);
        ASSERT_EQ(scene->rigidBodies[slot], nullptr);
    }
    // A full table asks nothing and changes nothing.
    EXPECT_EQ(scene->CreateRigidBody(), nullptr);
    EXPECT_EQ(scene->rigidCount, PhysicsScene::kTableSize);
    EXPECT_EQ(RigidBodiesUsed(scene->world), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene->rigidBodies[i], made[i]);
}

TEST(RigidFactory, AWorldOfTwoHundredWithFiveUsedHandsOutOneHundredAndNinetyFiveMore) {
    ScenePtr scene = MakeSceneWithWorld();
    for (int i = 0; i < 5; ++i) ASSERT_NE(scene->CreateRigidBody(), nullptr);
    for (int i = 0; i < 195; ++i) ASSERT_NE(scene->CreateRigidBody(), nullptr) << "call " << i;
    EXPECT_EQ(scene->CreateRigidBody(), nullptr);  // the 196th
    EXPECT_EQ(scene->rigidCount, 201);
    EXPECT_EQ(scene->rigidBodies[200], nullptr);
    EXPECT_NE(scene->rigidBodies[199], nullptr);
}

TEST(Factories, AFullTableReturnsNullWithoutAskingTheKit) {
    ScenePtr scene = MakeSceneWithWorld();
    const PhysRigidBody first = scene->CreateRigidBody();
    const PhysRigidBody second = scene->CreateRigidBody();
    const PhysKinematicBody anchor = scene->CreateKinematicBody();
    const int32_t rigidUsed = RigidBodiesUsed(scene->world);
    const int32_t kinematicUsed = KinematicBodiesUsed(scene->world);
    const int32_t linksUsed = ControllersUsed(scene->world);

    scene->rigidCount = PhysicsScene::kTableSize;
    scene->kinematicCount = PhysicsScene::kTableSize;
    const int32_t springsBefore = scene->springCount;
    scene->springCount = PhysicsScene::kTableSize;

    EXPECT_EQ(scene->CreateRigidBody(), nullptr);
    EXPECT_EQ(scene->CreateKinematicBody(), nullptr);
    EXPECT_EQ(scene->CreateSpring(first, second), nullptr);
    EXPECT_EQ(scene->CreateSpring(first, anchor), nullptr);

    EXPECT_EQ(scene->rigidCount, PhysicsScene::kTableSize);
    EXPECT_EQ(scene->kinematicCount, PhysicsScene::kTableSize);
    EXPECT_EQ(scene->springCount, PhysicsScene::kTableSize);
    EXPECT_EQ(RigidBodiesUsed(scene->world), rigidUsed);
    EXPECT_EQ(KinematicBodiesUsed(scene->world), kinematicUsed);
    EXPECT_EQ(ControllersUsed(scene->world), linksUsed);
    scene->springCount = springsBefore;  // nothing was made past it
}

TEST(Factories, KinematicBodiesAreAppendedInOrder) {
    ScenePtr scene = MakeSceneWithWorld();
    const PhysKinematicBody a = scene->CreateKinematicBody();
    const PhysKinematicBody b = scene->CreateKinematicBody();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(scene->kinematicCount, 2);
    EXPECT_EQ(scene->kinematicBodies[0], a);
    EXPECT_EQ(scene->kinematicBodies[1], b);
    EXPECT_EQ(scene->kinematicBodies[2], nullptr);
    EXPECT_EQ(KinematicBodiesUsed(scene->world), 2);
}

TEST(SceneDestruction, DestroyWorldTwiceDestroysTheWorldOnce) {
    // A second destruction of the same world would be a double free, which the sanitizer
    // build reports; the handle must be null after the first.
    ScenePtr scene = MakeSceneWithWorld();
    scene->CreateRigidBody();
    scene->DestroyWorld();
    EXPECT_EQ(scene->world, nullptr);
    scene->DestroyWorld();
    EXPECT_EQ(scene->world, nullptr);
}

// Bytes the C heap has handed out and not taken back, mapped blocks included.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A scene with a world of bodies that have collided, destroyed again.
void MakeAndDestroyAScene(size_t* whileAlive) {
    auto* scene = new PhysicsScene();
    scene->CreateWorld(200, 10, V(0.0f, -9.81f, 0.0f));
    for (int i = 0; i < 10; ++i) {
        const PhysRigidBody ball = scene->CreateRigidBody();
        MakeSphere(AddGeometry(ball), 1.0f);
        RefreshBounds(ball);
        const PhysVec place = V(0.0f, 1.2f * i, 0.0f);
        SetPosition(ball, &place);
    }
    for (int i = 0; i < 20; ++i) scene->Step(0.02f);
    *whileAlive = HeapInUse();
    delete scene;
}

TEST(SceneDestruction, DestructorFreesTheWorldAndEverythingInIt) {
    size_t during = 0;
    MakeAndDestroyAScene(&during);  // first use: lets the libraries make their lasting caches
    const size_t before = HeapInUse();
    MakeAndDestroyAScene(&during);
    const size_t after = HeapInUse();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator does not report to mallinfo2; its leak checker fails this
    // test instead if anything of the world outlives the scene.
    (void)before, (void)during, (void)after;
#else
    // A world of 200 bodies takes megabytes; what the allocator keeps cached for reuse
    // after freeing it is a few kilobytes.
    ASSERT_GT(during, before + 1000000) << "the world's pools should show on the heap";
    EXPECT_LT(after, before + 32768) << "the world was not freed with the scene";
#endif
}

TEST(SceneDestruction, ASceneWithoutWorldDestroysNothing) {
    auto* scene = new PhysicsScene();
    scene->DestroyWorld();
    EXPECT_EQ(scene->world, nullptr);
    delete scene;
}

}  // namespace
