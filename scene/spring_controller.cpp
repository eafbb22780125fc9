#include "spring_controller.h"

#include "vec_math.h"

namespace {
// One end of the spring as the kit holds it now, in world coordinates.
struct SpringEndState {
    PhysVec velocity;         // V, of the body's position
    PhysVec angularVelocity;  // Omega
    PhysVec position;         // P
    PhysVec attachment;       // W = P + R attachment
    PhysVec axis;             // A = R axis
    bool aligns;              // a
};

SpringEndState RigidEnd(PhysRigidBody body, const PhysVec& attachment, const PhysVec& axis,
                        bool aligns) {
    SpringEndState end;
    end.position = GetPosition(body);
    const PhysRotation r = GetRotation(body);
    end.attachment = end.position + Rotate(r, attachment);
    end.velocity = GetVelocity(body);
    end.angularVelocity = GetAngularVelocity(body);
    end.axis = Rotate(r, axis);
    end.aligns = aligns;
    return end;
}

SpringEndState KinematicEnd(PhysKinematicBody body, const PhysVec& attachment,
                            const PhysVec& axis, bool aligns) {
    SpringEndState end;
    end.position = GetKinematicPosition(body);
    const PhysRotation r = GetKinematicRotation(body);
    end.attachment = end.position + Rotate(r, attachment);
    end.axis = Rotate(r, axis);
    end.velocity = MakePhysVec(0.0f, 0.0f, 0.0f);
    end.angularVelocity = MakePhysVec(0.0f, 0.0f, 0.0f);
    end.aligns = aligns;
    return end;
}

const PhysVec kZero = {0.0f, 0.0f, 0.0f, 0.0f};
const SpringAlignment kNoAlignment = {false, false, kZero, kZero, 0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

SpringController::SpringController(PhysRigidBody first, PhysRigidBody second)
    : secondBodyKind(0),
      firstBody(first),
      secondRigidBody(second),
      secondKinematicBody(nullptr),
      firstAttachment(kZero),
      secondAttachment(kZero),
      restLength(1.0f),
      stiffness(1.0f),
      damping(0.0f),
      alignment(kNoAlignment),
      currentLength(0.0f) {
    // A refused link leaves that end unserved; the spring still exists and is drawn.
    AttachController(first, this, 0);
    AttachController(second, this, 0);
}

SpringController::SpringController(PhysRigidBody first, PhysKinematicBody second)
    : secondBodyKind(1),
      firstBody(first),
      secondRigidBody(nullptr),
      secondKinematicBody(second),
      firstAttachment(kZero),
      secondAttachment(kZero),
      restLength(1.0f),
      stiffness(1.0f),
      damping(0.0f),
      alignment(kNoAlignment),
      currentLength(0.0f) {
    // Nothing moves the kinematic end, so only the rigid end is served.
    AttachController(first, this, 0);
}

void SpringController::SetAlignment(SpringAlignment record) {
    alignment = record;
    if (record.alignFirst) alignment.firstAxis = SafeNormalize(record.firstAxis);
    if (record.alignSecond) alignment.secondAxis = SafeNormalize(record.secondAxis);
}

void SpringController::OnControllerStep(PhysController controller, float /*dt*/) {
    const PhysRigidBody served = ControllerBody(controller);
    const SpringEndState first =
        RigidEnd(firstBody, firstAttachment, alignment.firstAxis, alignment.alignFirst);
    const SpringEndState second =
        secondBodyKind == 0
            ? RigidEnd(secondRigidBody, secondAttachment, alignment.secondAxis,
                       alignment.alignSecond)
            : KinematicEnd(secondKinematicBody, secondAttachment, alignment.secondAxis,
                           alignment.alignSecond);
    // A spring whose ends are one body treats the served body as its first end.
    const bool servedIsFirst = served == firstBody;
    const SpringEndState& s = servedIsFirst ? first : second;
    const SpringEndState& o = servedIsFirst ? second : first;
    const bool aligning = alignment.alignFirst || alignment.alignSecond;

    const PhysVec d = o.attachment - s.attachment;
    const PhysVec u = SafeNormalize(d);
    const float length = SafeLength(d);

    PhysVec force = -(((restLength - length) * stiffness) * u);
    const PhysVec dv = s.velocity - o.velocity;
    if (!aligning)
        force = force - damping * dv;
    else
        force = force - (Dot(dv, u) * damping) * u;  // only along the spring
    currentLength = length;

    PhysVec torque = kZero;
    if (s.aligns)
        torque = alignment.angularStiffness * Cross(s.axis, u) -
                 alignment.angularDamping * (s.angularVelocity - o.angularVelocity);

    // Sideways force toward the pose in which the spring leaves each aligning end along
    // that end's axis; N is its direction after the last term.
    PhysVec sideways = kZero;
    PhysVec direction = kZero;
    if (o.aligns) {
        sideways = -(alignment.lateralStiffness * Cross(Cross(o.axis, u), u));
        direction = SafeNormalize(sideways);
    }
    if (s.aligns) {
        sideways = sideways + alignment.lateralStiffness * Cross(Cross(s.axis, u), u);
        direction = SafeNormalize(sideways);
    }
    if (aligning)
        sideways = sideways - (Dot(dv, direction) * alignment.lateralDamping) * direction;

    if (!aligning) {
        SetForceAt(served, &force, &s.attachment);
        return;
    }
    // With bending resistance the spring's pull does not turn the body; only T does.
    const PhysVec total = force + sideways;
    SetForceAt(served, &total, &s.attachment);
    SetTorque(served, &torque);
}
