// A spring from a rigid body to a second body, rigid or kinematic.
//
// Force law, evaluated by the kit for each rigid end it serves, right after moving it
// (S the served end, O the far end, W an attachment point in world coordinates):
//   d = W_O - W_S, u = d / |d|, L = |d|  (ends closer than about 0.001 count as coincident)
//   F = stiffness (L - restLength) u - damping dv          dv = V_S - V_O, body velocities
// With bending resistance on at either end, damping acts only along u, and:
//   T = angularStiffness (A_S x u) - angularDamping (w_S - w_O)   if S resists bending
//   G = lateralStiffness ((A_S x u) x u - (A_O x u) x u) - lateralDamping (dv . N) N
// where A is an end's preferred direction turned into world coordinates, each term of G
// is present only if its end resists bending, and N is the direction of G. The served body
// gets F (+ G) at W_S; with bending resistance on, T replaces the torque that F derives.
// Units: force per length of stretch (stiffness), force per speed (damping), torque per
// unit of sine of the misalignment (angularStiffness), torque per radian per second.
#pragma once

#include <cstdint>

#include "kit/phys_kit.h"

struct SpringAlignment {
    bool alignFirst;   // the first body resists bending of the spring
    bool alignSecond;  // the second body resists bending of the spring
    PhysVec firstAxis;   // preferred spring direction at the first body, its frame
    PhysVec secondAxis;  // preferred spring direction at the second body, its frame
    float lateralStiffness;
    float lateralDamping;
    float angularStiffness;
    float angularDamping;
};

class SpringController : public BodyControllerCallback {
public:
    // Both constructors register the spring with the kit on every rigid end.
    SpringController(PhysRigidBody first, PhysRigidBody second);
    SpringController(PhysRigidBody first, PhysKinematicBody second);

    void OnControllerStep(PhysController controller, float dt) override;

    void SetRestLength(float length) { restLength = length; }
    float GetRestLength() const { return restLength; }
    void SetStiffness(float value) { stiffness = value; }
    void SetDamping(float value) { damping = value; }
    int32_t GetSecondBodyKind() const { return secondBodyKind; }
    PhysRigidBody GetFirstBody() const { return firstBody; }
    PhysRigidBody GetSecondRigidBody() const { return secondRigidBody; }
    PhysKinematicBody GetSecondKinematicBody() const { return secondKinematicBody; }
    float GetCurrentLength() const { return currentLength; }
    void SetFirstAttachment(PhysVec point) { firstAttachment = point; }
    PhysVec GetFirstAttachment() const { return firstAttachment; }
    void SetSecondAttachment(PhysVec point) { secondAttachment = point; }
    PhysVec GetSecondAttachment() const { return secondAttachment; }
    SpringAlignment GetAlignment() const { return alignment; }
    // Stores the record; each axis whose flag is set is normalised with SafeNormalize.
    void SetAlignment(SpringAlignment record);

private:
    int32_t secondBodyKind;  // 0: second end rigid, 1: kinematic
    PhysRigidBody firstBody;
    PhysRigidBody secondRigidBody;
    PhysKinematicBody secondKinematicBody;
    PhysVec firstAttachment;   // first body's frame
    PhysVec secondAttachment;  // second body's frame
    float restLength;
    float stiffness;
    float damping;
    SpringAlignment alignment;
    float currentLength;  // measured by the latest OnControllerStep
};
