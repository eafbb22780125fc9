// Shared pieces of the scene tests: a scene that cleans up after itself, a bare kit world,
// and ways to give real kit bodies exact velocities and spins.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "kit/phys_kit.h"
#include "kit/phys_kit_views.h"
#include "scene/physics_scene.h"
#include "scene/spring_controller.h"
#include "scene/vec_math.h"
#include "support/vec_expect.h"

// The programs never free their springs (they live until the process ends). A test scene
// must, or the leak checker of the sanitizer build reports them.
inline void FreeSpring(SpringController* spring) {
    if (!spring) return;
    // The class has no virtual destructor on purpose; this is its exact type.
    spring->~SpringController();
    ::operator delete(spring);
}

struct SceneDeleter {
    void operator()(PhysicsScene* scene) const {
        scene->DestroyWorld();
        for (int32_t i = 0; i < scene->springCount; ++i) FreeSpring(scene->springs[i]);
        delete scene;
    }
};
using ScenePtr = std::unique_ptr<PhysicsScene, SceneDeleter>;

inline ScenePtr MakeScene() { return ScenePtr(new PhysicsScene()); }

// A scene whose world is made the way every set-up makes it: 200 rigid, 10 kinematic bodies.
inline ScenePtr MakeSceneWithWorld(PhysVec gravity = V(0.0f, -9.81f, 0.0f)) {
    ScenePtr scene = MakeScene();
    scene->CreateWorld(200, 10, gravity);
    return scene;
}

// The sizes a scene world gets, with the controller pool set apart so tests can shrink it.
inline WorldSizes BareSizes(int32_t rigid, int32_t kinematic, int32_t controllers) {
    WorldSizes sizes{};
    sizes.rigidBodiesCount = rigid;
    sizes.kinematicBodyCount = kinematic;
    sizes.controllerCount = controllers;
    sizes.overlapPairCount = (rigid + kinematic) * (rigid + kinematic - 1) / 2;
    sizes.geometriesCount = rigid + kinematic;
    return sizes;
}

// A kit world without a scene, destroyed with the guard.
struct BareWorld {
    explicit BareWorld(int32_t controllers = 50, PhysVec gravity = V(0.0f, 0.0f, 0.0f)) {
        const WorldSizes sizes = BareSizes(20, 4, controllers);
        world = CreateWorld(&sizes, nullptr, &gravity);
    }
    ~BareWorld() { DestroyWorld(world); }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    PhysRigidBody Rigid(PhysVec position) {
        const PhysRigidBody body = CreateRigidBody(world);
        SetPosition(body, &position);
        return body;
    }
    PhysKinematicBody Kinematic(PhysVec position) {
        const PhysKinematicBody body = CreateKinematicBody(world);
        SetKinematicPosition(body, &position);
        return body;
    }

    PhysWorld world;
};

// Adds exactly `deltaV` to the body's velocity: an impulse at its centre changes no spin.
inline void AddVelocity(PhysRigidBody body, PhysVec deltaV) {
    const PhysVec impulse = GetMass(body) * deltaV;
    const PhysVec centre = GetPosition(body);
    ApplyImpulseAt(body, &impulse, &centre);
}

// Adds the angular momentum L = (Lx, Ly, Lz) and no linear momentum: for each axis two
// opposite impulses at opposite points one unit from the centre.
inline void AddAngularMomentum(PhysRigidBody body, PhysVec momentum) {
    const PhysVec c = GetPosition(body);
    const PhysVec arms[3] = {V(0.0f, 1.0f, 0.0f), V(0.0f, 0.0f, 1.0f), V(1.0f, 0.0f, 0.0f)};
    const PhysVec pushes[3] = {V(0.0f, 0.0f, 1.0f), V(1.0f, 0.0f, 0.0f), V(0.0f, 1.0f, 0.0f)};
    const float amounts[3] = {momentum.x, momentum.y, momentum.z};
    // arm x push is the unit axis: (0,1,0)x(0,0,1) = x, (0,0,1)x(1,0,0) = y, (1,0,0)x(0,1,0) = z
    for (int k = 0; k < 3; ++k) {
        if (amounts[k] == 0.0f) continue;
        const PhysVec j = (0.5f * amounts[k]) * pushes[k];
        const PhysVec minusJ = -j;
        const PhysVec plus = c + arms[k];
        const PhysVec minus = c - arms[k];
        ApplyImpulseAt(body, &j, &plus);
        ApplyImpulseAt(body, &minusJ, &minus);
    }
}

inline bool IsFinite(const PhysVec& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline float Length(const PhysVec& v) { return std::sqrt(Dot(v, v)); }

// Where an attachment given in the body's frame sits in world coordinates.
inline PhysVec WorldPoint(PhysRigidBody body, const PhysVec& local) {
    return GetPosition(body) + Rotate(GetRotation(body), local);
}
inline PhysVec WorldPoint(PhysKinematicBody body, const PhysVec& local) {
    return GetKinematicPosition(body) + Rotate(GetKinematicRotation(body), local);
}
