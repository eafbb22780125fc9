// A kit world made the way the programs make theirs, and the helpers that let each test
// read as a scenario: make bodies, step frames, let a body come to rest.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/phys_kit.h"
#include "kit/phys_kit_views.h"
#include "support/vec_expect.h"

constexpr float kFrame = 0.02f;  // the programs' sub-step, seconds
constexpr float kGravityY = -9.81f;
constexpr float kFloorTop = -19.75f;  // the floor: 100 x 0.5 x 100 centred at (0, -20, 0)

// The capacities that PhysicsScene::CreateWorld hands the kit for r rigid and k kinematic
// bodies.
WorldSizes SceneSizes(int32_t rigid, int32_t kinematic);

class KitWorld {
public:
    // 200 rigid and 10 kinematic bodies, then the floor as kinematic body 0.
    explicit KitWorld(PhysVec gravity = V(0.0f, kGravityY, 0.0f));
    ~KitWorld();
    KitWorld(const KitWorld&) = delete;
    KitWorld& operator=(const KitWorld&) = delete;

    // A rigid body without geometry: mass 1, inverse inertia the identity.
    PhysRigidBody Bare(PhysVec position);
    // A sphere made as key 'p' makes one: mass, geometry, bounds, place; inertia untouched.
    PhysRigidBody Sphere(float diameter, float mass, PhysVec position);
    // A box made as the set-ups make one, its inertia from BoxInertiaFromSize.
    PhysRigidBody Box(PhysVec size, float mass, PhysVec position);
    PhysKinematicBody KinematicBox(PhysVec size, PhysVec position);

    // `count` calls of StepWorld with one frame each, as PhysicsScene::Step makes them.
    void Frames(int count);
    // Frames until the body sleeps; false if it is still awake after maxFrames.
    bool RestUntilAsleep(PhysRigidBody body, int maxFrames = 600);

    PhysWorld world;
    PhysKinematicBody floor;
};

// A controller callback that records every call and then runs `action`, if any.
class Probe : public BodyControllerCallback {
public:
    struct Call {
        PhysController controller;
        float dt;
    };

    void OnControllerStep(PhysController controller, float dt) override {
        calls.push_back({controller, dt});
        if (action) action(controller, dt);
    }

    std::function<void(PhysController, float)> action;
    std::vector<Call> calls;
};

inline PhysVec Add(PhysVec a, PhysVec b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
inline PhysVec Sub(PhysVec a, PhysVec b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline PhysVec Scale(float s, PhysVec v) { return V(s * v.x, s * v.y, s * v.z); }
inline PhysVec Cross(PhysVec a, PhysVec b) {
    return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline void ExpectRotationNear(const PhysRotation& actual, const PhysRotation& expected,
                               float tolerance) {
    for (int k = 0; k < 3; ++k) EXPECT_VEC_NEAR(actual.col[k], expected.col[k], tolerance);
}

inline PhysRotation IdentityRotation() {
    return PhysRotation{{V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)}};
}
