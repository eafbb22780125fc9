// Two plates joined by one central spring that resists bending.
#include "scene/physics_scene.h"
#include "scene/setup_skeleton.h"
#include "scene/vec_math.h"

void PhysicsScene::SetupScene() {
    CreateWorldAndFloor(*this);
    const PhysVec plateSize = MakePhysVec(20.0f, 1.0f, 20.0f);
    const PhysRigidBody upper =
        CreateRigidBoxOfSize(*this, 0.125f, plateSize, MakePhysVec(0.0f, 25.0f, 0.0f));
    const PhysRigidBody lower =
        CreateRigidBoxOfSize(*this, 0.125f, plateSize, MakePhysVec(0.0f, 10.0f, 0.0f));

    // With one central spring, levelling is left to the alignment torque: a tilt whose sine is
    // 0.01 gives 500 * 0.01 = 5.
    const SpringAlignment alignment = UprightAlignment(15.0f, 1.5f, 500.0f, 10.0f);
    // The attachments start at y = 10.5 and 24.5, 14 apart against a rest length of 15, so the
    // spring first pushes with 1.0 * 1 = 1.
    CreateUprightSpring(*this, lower, upper,
                        /*restLength=*/15.0f,
                        /*stiffness=*/1.0f,
                        /*secondAttachment=*/MakePhysVec(0.0f, -0.5f, 0.0f),
                        /*firstAttachment=*/MakePhysVec(0.0f, 0.5f, 0.0f),
                        /*damping=*/0.01f, alignment);
}
