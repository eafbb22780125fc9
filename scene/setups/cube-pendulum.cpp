// A rigid cube swinging on one plain spring under a fixed slab; the kit damps its turning.
#include "scene/physics_scene.h"
#include "scene/setup_skeleton.h"
#include "scene/spring_controller.h"
#include "scene/vec_math.h"

void PhysicsScene::SetupScene() {
    CreateWorldAndFloor(*this);
    const PhysKinematicBody slab =
        CreateKinematicBox(*this, 5.0f, 0.5f, 5.0f, MakePhysVec(0.0f, 8.0f, 0.0f));
    const PhysRigidBody cube =
        CreateRigidBox(*this, 0.0125f, 1.0f, 1.0f, 1.0f, MakePhysVec(8.0f, 3.0f, 0.0f));
    SetAngularDamping(cube, 0.05f);

    SpringController* spring = CreateSpring(cube, slab);
    spring->SetRestLength(5.0f);
    spring->SetStiffness(0.025f);
    spring->SetDamping(0.0001f);
    spring->SetFirstAttachment(MakePhysVec(0.0f, 0.5f, 0.0f));  // centre of the top face
}
