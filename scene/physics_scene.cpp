/*
 * Keeps the handles of one kit world in fixed tables, with a counter for each kind of entry.
 * Construction makes no world, so CreateWorld must run before a body is created or Step is called,
 * and bodies must exist before a spring links them. Draw later walks the same tables.
 */
#include "physics_scene.h"

#include <new>

#include "spring_controller.h"

PhysicsScene::PhysicsScene() { InitTables(); }

PhysicsScene::~PhysicsScene() { DestroyWorld(); }

void PhysicsScene::InitTables() {
    world = nullptr;
    springCount = 0;
    rigidCount = 0;
    kinematicCount = 0;
    for (int i = 0; i < kTableSize; ++i) {
        rigidBodies[i] = nullptr;
        kinematicBodies[i] = nullptr;
    }
}

void PhysicsScene::DestroyWorld() {
    if (!world) return;
    ::DestroyWorld(world);
    // With the pointer cleared, a second call does nothing, such as the destructor's after an
    // explicit one.
    world = nullptr;
}

void PhysicsScene::CreateWorld(int32_t rigid, int32_t kinematic, PhysVec gravity) {
    // Draw indexes the tables up to these capacities, so neither may exceed kTableSize.
    rigidCapacity = rigid;
    kinematicCapacity = kinematic;
    const int32_t n = rigid + kinematic;
    WorldSizes sizes;
    sizes.rigidBodiesCount = rigid;
    sizes.kinematicBodyCount = kinematic;
    sizes.rigidParticleCount = 0;
    sizes.controllerCount = 50;
    // For 200 rigid and 10 kinematic bodies, n is 210 and this gives 210 * 209 / 2 = 21945.
    sizes.overlapPairCount = n * (n - 1) / 2;  // every distinct pair: the buffer cannot fill
    sizes.geometriesCount = n;                 // one per body
    sizes.constraintCount = 100;
    sizes.constraintSetsCount = 100;
    sizes.constraintBufferCount = 2000;
    sizes.sensorCount = 100;
    sizes.terrainNodeStartCount = 200;
    sizes.terrainNodeGrowBy = -1;
    world = ::CreateWorld(&sizes, nullptr, &gravity);
}

void PhysicsScene::Step(float dt) { StepWorld(world, dt, 1, nullptr); }

PhysRigidBody PhysicsScene::CreateRigidBody() {
    if (rigidCount >= kTableSize) return nullptr;
    const PhysRigidBody body = ::CreateRigidBody(world);
    // A null takes a slot too: each 'p' press that ends on a refusal uses one up.
    rigidBodies[rigidCount++] = body;
    return body;
}

PhysKinematicBody PhysicsScene::CreateKinematicBody() {
    if (kinematicCount >= kTableSize) return nullptr;
    const PhysKinematicBody body = ::CreateKinematicBody(world);
    kinematicBodies[kinematicCount++] = body;
    return body;
}

SpringController* PhysicsScene::CreateSpring(PhysRigidBody first, PhysRigidBody second) {
    if (springCount >= kTableSize) return nullptr;
    SpringController* spring = new (std::nothrow) SpringController(first, second);
    // A failed allocation skips the constructor, so nothing is registered with the kit, yet the
    // null still takes a slot.
    springs[springCount++] = spring;
    return spring;
}

SpringController* PhysicsScene::CreateSpring(PhysRigidBody first, PhysKinematicBody second) {
    if (springCount >= kTableSize) return nullptr;
    SpringController* spring = new (std::nothrow) SpringController(first, second);
    springs[springCount++] = spring;
    return spring;
}
