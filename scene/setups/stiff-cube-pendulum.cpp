// The cube pendulum with the spring hooked to the cube's top edge and resisting bending at
// both ends; only the spring's own gains damp the cube's turning.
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

    SpringController* spring = CreateSpring(cube, slab);
    spring->SetRestLength(5.0f);
    spring->SetStiffness(0.025f);
    spring->SetDamping(0.0001f);
    spring->SetFirstAttachment(MakePhysVec(0.5f, 0.5f, 0.0f));  // middle of the +x top edge
    SpringAlignment alignment;
    alignment.alignFirst = true;
    alignment.alignSecond = true;
    alignment.firstAxis = MakePhysVec(1.0f, 1.0f, 0.0f);     // cube's frame
    alignment.secondAxis = MakePhysVec(-1.0f, -1.0f, 0.0f);  // slab's frame
    alignment.lateralStiffness = 5.0f;
    alignment.lateralDamping = 0.5f;
    alignment.angularStiffness = 5.0f;
    alignment.angularDamping = 0.5f;
    spring->SetAlignment(alignment);
}
