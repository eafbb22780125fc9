/*
 * Builds the worlds and bodies the tests start from and steps them by a fixed frame. The
 * constructor makes the world and its floor, the body makers add to that world, and
 * RestUntilAsleep drives Frames. Body handles end with the KitWorld, whose destructor destroys the
 * world.
 */
#include "kit_world.h"

WorldSizes SceneSizes(int32_t rigid, int32_t kinematic) {
    const int32_t n = rigid + kinematic;
    // The product counts unordered pairs: 210 bodies give 210 * 209 / 2 = 21945. It fits int32_t
    // up to n = 46341.
    return WorldSizes{rigid, kinematic, 0, 50, n * (n - 1) / 2, n, 100, 100, 2000, 100, 200, -1};
}

KitWorld::KitWorld(PhysVec gravity) {
    const WorldSizes sizes = SceneSizes(200, 10);
    world = CreateWorld(&sizes, nullptr, &gravity);
    // Uses one of the ten kinematic places. Its top, -20 + 0.5 / 2 = -19.75, must match kFloorTop.
    floor = KinematicBox(V(100.0f, 0.5f, 100.0f), V(0.0f, -20.0f, 0.0f));
}

KitWorld::~KitWorld() { DestroyWorld(world); }

PhysRigidBody KitWorld::Bare(PhysVec position) {
    const PhysRigidBody body = CreateRigidBody(world);
    SetPosition(body, &position);
    return body;
}

PhysRigidBody KitWorld::Sphere(float diameter, float mass, PhysVec position) {
    const PhysRigidBody body = CreateRigidBody(world);
    SetMass(body, mass);
    MakeSphere(AddGeometry(body), diameter);
    RefreshBounds(body);
    SetPosition(body, &position);
    return body;
}

PhysRigidBody KitWorld::Box(PhysVec size, float mass, PhysVec position) {
    const PhysRigidBody body = CreateRigidBody(world);
    SetMass(body, mass);
    const PhysVec inertia = BoxInertiaFromSize(&size, GetMass(body));
    SetBodyInertia(body, &inertia);
    MakeBoxOfSize(AddGeometry(body), &size);
    RefreshBounds(body);
    SetPosition(body, &position);
    return body;
}

PhysKinematicBody KitWorld::KinematicBox(PhysVec size, PhysVec position) {
    const PhysKinematicBody body = CreateKinematicBody(world);
    MakeBoxOfSize(AddGeometry(body), &size);
    RefreshBounds(body);
    SetKinematicPosition(body, &position);
    return body;
}

void KitWorld::Frames(int count) {
    for (int i = 0; i < count; ++i) StepWorld(world, kFrame, 1, nullptr);
}

// A body already asleep costs no frame; the final check also counts one that falls asleep in the
// last frame.
bool KitWorld::RestUntilAsleep(PhysRigidBody body, int maxFrames) {
    for (int i = 0; i < maxFrames && IsAwake(body); ++i) Frames(1);
    return !IsAwake(body);
}
