// A plate standing on four cubes, each joined to it by a spring that resists bending.
#include "scene/physics_scene.h"
#include "scene/setup_skeleton.h"
#include "scene/vec_math.h"

void PhysicsScene::SetupScene() {
    CreateWorldAndFloor(*this);
    const PhysVec plateSize = MakePhysVec(20.0f, 1.0f, 20.0f);
    const PhysRigidBody plate =
        CreateRigidBoxOfSize(*this, 0.05f, plateSize, MakePhysVec(0.0f, 25.0f, 0.0f));

    const SpringAlignment alignment = UprightAlignment(5.0f, 0.5f, 5.0f, 1.0f);
    // Corners (x, z): (-5, -5), (5, -5), (-5, 5), (5, 5); each cube just before its spring.
    for (int32_t i = 0; i < 4; ++i) {
        const float x = i % 2 == 0 ? -5.0f : 5.0f;
        const float z = i < 2 ? -5.0f : 5.0f;
        const PhysRigidBody cube = CreateRigidBox(*this, 0.025f, 2.0f, 2.0f, 2.0f,
                                                  GetPosition(plate) + MakePhysVec(x, -5.0f, z));
        CreateUprightSpring(*this, cube, plate,
                            /*restLength=*/4.0f,
                            /*stiffness=*/2.0f,
                            /*secondAttachment=*/MakePhysVec(x, -0.5f, z),
                            /*firstAttachment=*/MakePhysVec(0.0f, 1.0f, 0.0f),
                            /*damping=*/0.01f, alignment);
    }
}
