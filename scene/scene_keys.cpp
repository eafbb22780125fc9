// The scene keys: 'p' rains spheres until the kit's rigid pool is used up; 'i', 'o' and 'k'
// push the first rigid body.
#include "physics_scene.h"
#include "random.h"
#include "vec_math.h"

namespace {
constexpr float kSphereMass = 0.001f;
constexpr float kSphereDiameter = 1.5f;
constexpr float kInverseRandomMax = 1.0f / 32767.0f;    // 0.00003051851
constexpr float kHeightPerDraw = 100.0f / 32767.0f;     // 0.003051851
constexpr float kHalf = 0.5f;
constexpr float kDepth = 15.0f;     // z spans -7.5 to 7.5
constexpr float kLowest = 20.0f;    // y spans 20 to 120
constexpr float kWidth = 35.0f;     // x spans -17.5 to 17.5

// Each coordinate is formed in double from the float constants and rounded once.
float Spread(int draw, float extent) {
    return static_cast<float>((draw * static_cast<double>(kInverseRandomMax) - kHalf) * extent);
}

void Push(PhysRigidBody body, PhysVec impulse) {
    const PhysVec centre = GetPosition(body);
    ApplyImpulseAt(body, &impulse, &centre);
}
}  // namespace

void PhysicsScene::OnKey(unsigned char key) {
    switch (key) {
        case 'p':
            for (;;) {
                const PhysRigidBody sphere = CreateRigidBody();
                if (!sphere) break;
                SetMass(sphere, kSphereMass);
                MakeSphere(AddGeometry(sphere), kSphereDiameter);
                RefreshBounds(sphere);
                const int r1 = DrawRandom();
                const int r2 = DrawRandom();
                const int r3 = DrawRandom();
                const float z = Spread(r1, kDepth);
                const float y = static_cast<float>(r2 * static_cast<double>(kHeightPerDraw) + kLowest);
                const float x = Spread(r3, kWidth);
                const PhysVec position = MakePhysVec(x, y, z);
                SetPosition(sphere, &position);
            }
            break;
        case 'i': Push(rigidBodies[0], MakePhysVec(-1.0f, 0.0f, 0.0f)); break;
        case 'o': Push(rigidBodies[0], MakePhysVec(1.0f, 0.0f, 0.0f)); break;
        case 'k': Push(rigidBodies[0], MakePhysVec(0.0f, 5.0f, 0.0f)); break;
        default: break;
    }
}
