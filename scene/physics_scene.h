// The one physics scene: the kit world, the tables of bodies and springs in creation
// order, the per-frame step, the scene keys and the drawing.
#pragma once

#include <cstdint>

#include "kit/phys_kit.h"

class SpringController;

class PhysicsScene {
public:
    static constexpr int kTableSize = 1000;

    PhysicsScene();
    ~PhysicsScene();

    void InitTables();
    void DestroyWorld();
    // World with room for `rigid` rigid and `kinematic` kinematic bodies.
    void CreateWorld(int32_t rigid, int32_t kinematic, PhysVec gravity);
    void Step(float dt);  // one kit sub-step of dt seconds

    // Null when the table is full; a refusal of the kit is stored and counted like a body.
    PhysRigidBody CreateRigidBody();
    PhysKinematicBody CreateKinematicBody();
    SpringController* CreateSpring(PhysRigidBody first, PhysRigidBody second);
    SpringController* CreateSpring(PhysRigidBody first, PhysKinematicBody second);

    // Defined once per program, by the set-up that it links.
    void SetupScene();
    void OnKey(unsigned char key);

    void Draw();
    void DrawGeometry(PhysGeometry geometry);
    void DrawBox(PhysTransform transform, PhysVec size);
    void DrawCapsule(PhysTransform transform, float diameter, float height);
    void ApplyBodyTransform(PhysTransform transform);
    void DrawSpring(SpringController* spring);

    PhysWorld world;
    PhysRigidBody rigidBodies[kTableSize];
    PhysKinematicBody kinematicBodies[kTableSize];
    // Zeroed here as well so that a scene that is not a static object starts the same.
    SpringController* springs[kTableSize] = {};
    int32_t rigidCapacity = 0;
    int32_t kinematicCapacity = 0;
    int32_t kinematicCount;
    int32_t rigidCount;
    int32_t springCount;
};
