// Two plates joined by four long springs near their corners.
#include "scene/physics_scene.h"
#include "scene/setup_skeleton.h"
#include "scene/vec_math.h"

void PhysicsScene::SetupScene() {
    CreateWorldAndFloor(*this);
    const PhysVec plateSize = MakePhysVec(20.0f, 1.0f, 20.0f);
    const PhysRigidBody upper =
        CreateRigidBoxOfSize(*this, 0.125f, plateSize, MakePhysVec(0.0f, 25.0f, 0.0f));
    const PhysRigidBody lower =
        CreateRigidBoxOfSize(*this, 0.125f, plateSize, MakePhysVec(0.0f, 5.0f, 0.0f));

    const SpringAlignment alignment = UprightAlignment(15.0f, 1.5f, 200.0f, 5.0f);
    // Corners (x, z): (-8, 8), (-8, -8), (8, 8), (8, -8).
    for (int32_t i = 0; i < 4; ++i) {
        // Using the same x and z at both ends makes the four springs start vertical, in line with
        // the upright axes.
        const float x = i < 2 ? -8.0f : 8.0f;
        const float z = i % 2 == 1 ? -8.0f : 8.0f;
        // The attachments start at y = 5.5 and 24.5, 19 apart, so each spring is 6 short of its
        // rest length and pushes with 0.2 * 6 = 1.2, driving the plates apart at first.
        CreateUprightSpring(*this, lower, upper,
                            /*restLength=*/25.0f,
                            /*stiffness=*/0.2f,
                            /*secondAttachment=*/MakePhysVec(x, -0.5f, z),
                            /*firstAttachment=*/MakePhysVec(x, 0.5f, z),
                            /*damping=*/0.01f, alignment);
    }
}
