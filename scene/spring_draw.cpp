// A spring as an unlit line between its attachment points, blue at or below its rest
// length shading to red at twice it, with a yellow line along each aligning end's axis.
#include <GL/gl.h>

#include <cmath>

#include "physics_scene.h"
#include "spring_controller.h"
#include "vec_math.h"

namespace {
constexpr float kAxisLineScale = 0.2f;  // of the rest length

float Clamp01(float v) {
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

void Line(const PhysVec& from, const PhysVec& to) {
    glBegin(GL_LINE_STRIP);
    glVertex3f(from.x, from.y, from.z);
    glVertex3f(to.x, to.y, to.z);
    glEnd();
}

void AxisLine(const PhysVec& end, const PhysRotation& rotation, const PhysVec& axis,
              float restLength) {
    const PhysVec d = Rotate(rotation, axis);
    const PhysVec offset = MakePhysVec(d.x * restLength * kAxisLineScale,
                                       d.y * restLength * kAxisLineScale,
                                       d.z * restLength * kAxisLineScale);
    glColor3f(0.8f, 0.8f, 0.0f);
    Line(end, end + offset);
}
}  // namespace

void PhysicsScene::DrawSpring(SpringController* spring) {
    const PhysRigidBody first = spring->GetFirstBody();
    const PhysVec p1 = GetPosition(first);
    const PhysRotation r1 = GetRotation(first);
    const PhysVec e1 = p1 + Rotate(r1, spring->GetFirstAttachment());

    PhysVec p2;
    PhysRotation r2;
    if (spring->GetSecondBodyKind() == 0) {
        p2 = GetPosition(spring->GetSecondRigidBody());
        r2 = GetRotation(spring->GetSecondRigidBody());
    } else {
        p2 = GetKinematicPosition(spring->GetSecondKinematicBody());
        r2 = GetKinematicRotation(spring->GetSecondKinematicBody());
    }
    const PhysVec e2 = p2 + Rotate(r2, spring->GetSecondAttachment());

    // The length the force law measured last, not the distance drawn here.
    float ratio = spring->GetCurrentLength() / spring->GetRestLength();
    // 0 / 0, a spring of no rest length with its ends together: drawn as at rest, so that
    // OpenGL is never handed a NaN colour.
    if (std::isnan(ratio)) ratio = 1.0f;
    const float red = ratio - 1.0f;
    const float blue = 1.0f - red;

    glDisable(GL_LIGHTING);
    glColor3f(Clamp01(red), 0.0f, Clamp01(blue));
    Line(e1, e2);

    const SpringAlignment alignment = spring->GetAlignment();
    const float restLength = spring->GetRestLength();
    if (alignment.alignFirst) AxisLine(e1, r1, alignment.firstAxis, restLength);
    if (alignment.alignSecond) AxisLine(e2, r2, alignment.secondAxis, restLength);
}
