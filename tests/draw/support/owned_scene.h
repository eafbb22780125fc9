// Scenes that a test makes for itself, with real kit worlds, and frees again: the programs
// never delete their springs, but a test that builds many scenes must, or the leak check
// would report them.
#pragma once

#include <memory>

#include "kit/phys_kit.h"
#include "kit/phys_kit_views.h"
#include "scene/physics_scene.h"
#include "scene/spring_controller.h"
#include "scene/vec_math.h"

namespace drawtest {

// Frees the world first: its controller links point at the springs.
inline void ReleaseScene(PhysicsScene& scene) {
    scene.DestroyWorld();
#pragma GCC diagnostic push
    // The table holds SpringController objects exactly, so the plain destructor is the right one.
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    for (int32_t i = 0; i < scene.springCount && i < PhysicsScene::kTableSize; ++i) {
        delete scene.springs[i];
        scene.springs[i] = nullptr;
    }
#pragma GCC diagnostic pop
    scene.InitTables();
}

class OwnedScene {
public:
    OwnedScene() : scene_(std::make_unique<PhysicsScene>()) {}
    ~OwnedScene() { ReleaseScene(*scene_); }
    OwnedScene(const OwnedScene&) = delete;
    OwnedScene& operator=(const OwnedScene&) = delete;

    PhysicsScene& operator*() { return *scene_; }
    PhysicsScene* operator->() { return scene_.get(); }

private:
    std::unique_ptr<PhysicsScene> scene_;
};

// A world of the programs' capacities; gravity off unless asked for, so poses stay put.
inline void MakeWorld(PhysicsScene& scene, float gravityY = 0.0f) {
    scene.CreateWorld(200, 10, MakePhysVec(0.0f, gravityY, 0.0f));
}

inline PhysRigidBody RigidBody(PhysicsScene& scene, PhysVec position) {
    const PhysRigidBody body = scene.CreateRigidBody();
    SetPosition(body, &position);
    return body;
}

inline PhysRigidBody RigidBoxBody(PhysicsScene& scene, PhysVec size, PhysVec position) {
    const PhysRigidBody body = scene.CreateRigidBody();
    MakeBoxOfSize(AddGeometry(body), &size);
    RefreshBounds(body);
    SetPosition(body, &position);
    return body;
}

inline PhysKinematicBody KinematicBoxBody(PhysicsScene& scene, PhysVec size, PhysVec position) {
    const PhysKinematicBody body = scene.CreateKinematicBody();
    MakeBoxOfSize(AddGeometry(body), &size);
    RefreshBounds(body);
    SetKinematicPosition(body, &position);
    return body;
}

// Sets the body turning about an oblique axis and lets it turn for a while, so that its
// rotation has no zero entries; then puts it back where it was, at rest but still turning.
// Steps the whole world: other bodies that turn keep turning.
inline void TurnBody(PhysicsScene& scene, PhysRigidBody body, int steps = 7) {
    const PhysVec centre = GetPosition(body);
    const PhysVec impulse = MakePhysVec(0.3f, -0.2f, 0.5f);
    const PhysVec point = centre + MakePhysVec(0.4f, 0.9f, -0.7f);
    ApplyImpulseAt(body, &impulse, &point);
    for (int i = 0; i < steps; ++i) scene.Step(0.02f);
    const PhysVec stop = -GetMass(body) * GetVelocity(body);
    const PhysVec now = GetPosition(body);
    ApplyImpulseAt(body, &stop, &now);
    SetPosition(body, &centre);
}

// Lets the spring measure itself now, as the kit would right after moving its first body.
inline void Measure(SpringController* spring) {
    spring->OnControllerStep(GetBodyController(spring->GetFirstBody(), 0), 0.02f);
}

}  // namespace drawtest
