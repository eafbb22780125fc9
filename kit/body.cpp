// Rigid and kinematic bodies: mass, pose, velocity, held forces and impulses.
#include <cmath>

#include "bullet_settings.h"
#include "kit_internal.h"

namespace {
constexpr float kWakeThreshold = 1e-6f;

// One component at the threshold is enough, in either direction; zero or tiny loads leave a
// sleeping body asleep.
bool Wakes(const PhysVec& v) {
    return std::fabs(v.x) >= kWakeThreshold || std::fabs(v.y) >= kWakeThreshold ||
           std::fabs(v.z) >= kWakeThreshold;
}

PhysRotation RotationOf(const btMatrix3x3& basis) {
    PhysRotation r;
    for (int k = 0; k < 3; ++k) r.col[k] = ToPhys(basis.getColumn(k));
    return r;
}

PhysTransform TransformOf(const btTransform& t) {
    PhysTransform out{RotationOf(t.getBasis()), ToPhys(t.getOrigin())};
    out.position.w = 1.0f;
    return out;
}

// Inside a callback, the served body's share; anywhere else, the share set from outside.
HeldShare& ShareFor(PhysRigidBodyObject& body) {
    // A callback that loads a body other than the one it serves therefore writes to that body's
    // outside share.
    PhysControllerObject* link = body.world->serving;
    return link && link->body == &body ? link->share : body.outside;
}

// Bullet keeps inverses, and the world-frame inverse inertia that ApplyImpulseAt reads is
// refreshed only by the second call.
void UpdateMassProperties(PhysRigidBodyObject& body) {
    body.bt.setMassProps(body.mass, body.inertia);
    body.bt.updateInertiaTensor();
}

// Moves the origin and keeps the rotation. The interpolation transform is set too, so that nothing
// is blended from the old place, and the bounding box is updated at once instead of at the next
// step.
void Place(btRigidBody& bt, PhysWorldObject& world, const PhysVec& position) {
    btTransform t = bt.getWorldTransform();
    t.setOrigin(ToBt(position));
    bt.setWorldTransform(t);
    bt.setInterpolationWorldTransform(t);
    world.dynamics.updateSingleAabb(&bt);
}
}  // namespace

PhysRigidBodyObject::PhysRigidBodyObject(PhysWorldObject* world, int index)
    : world(world),
      index(index),
      bt(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &world->emptyShape,
                                                  btVector3(1, 1, 1))),
      geometries(world, &bt) {
    ConfigureRigidBody(bt);
    before = bt.getWorldTransform();
    // Added last, when the body is already configured; its non-zero starting mass makes it a
    // moving body for Bullet.
    world->dynamics.addRigidBody(&bt);
}

// Builds the sum anew from the outside share and each link's share, so a replaced share leaves
// nothing of its old value behind. Outside 1 with links 2 and -0.5 gives 2.5.
void PhysRigidBodyObject::SumHeld() {
    held = outside;
    for (PhysControllerObject* link = firstLink; link; link = link->next) {
        held.force += link->share.force;
        held.torque += link->share.torque;
    }
}

PhysKinematicBodyObject::PhysKinematicBodyObject(PhysWorldObject* world)
    : world(world),
      bt(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &world->emptyShape,
                                                  btVector3(0, 0, 0))),
      geometries(world, &bt) {
    // With mass zero Bullet treats the body as static: neither gravity nor contacts move it.
    world->dynamics.addRigidBody(&bt);
}

// The inertia is not scaled with the mass; it stays as last set, so SetMass and SetBodyInertia may
// come in either order.
void SetMass(PhysRigidBody body, float mass) {
    body->mass = mass;
    UpdateMassProperties(*body);
}

float GetMass(PhysRigidBody body) { return body->mass; }

void SetBodyInertia(PhysRigidBody body, const PhysVec* diagonal) {
    body->inertia = ToBt(*diagonal);
    UpdateMassProperties(*body);
}

// The longest side stands for all three, so the result is the same about every axis. Sides 20, 1,
// 20 and mass 0.5 give (400 + 400) * 0.5 / 3, about 133.3.
PhysVec BoxInertiaFromSides(float sizeX, float sizeY, float sizeZ, float mass) {
    float d = sizeX;
    if (sizeY > d) d = sizeY;
    if (sizeZ > d) d = sizeZ;
    const float k = (d * d + d * d) * mass * 0.33333334f;
    return PhysVec{k, k, k, 0.0f};
}

PhysVec BoxInertiaFromSize(const PhysVec* size, float mass) {
    return BoxInertiaFromSides(size->x, size->y, size->z, mass);
}

// The earlier pose is overwritten as well, so no trace of the old place remains in it. Velocity
// and held loads are kept, and the body is woken even if the position is unchanged.
void SetPosition(PhysRigidBody body, const PhysVec* position) {
    Place(body->bt, *body->world, *position);
    body->before = body->bt.getWorldTransform();
    body->bt.activate();
}

PhysVec GetPosition(PhysRigidBody body) { return ToPhys(body->Pose().getOrigin()); }
PhysRotation GetRotation(PhysRigidBody body) { return RotationOf(body->Pose().getBasis()); }
PhysTransform GetTransform(PhysRigidBody body) { return TransformOf(body->Pose()); }
PhysVec GetVelocity(PhysRigidBody body) { return ToPhys(body->bt.getLinearVelocity()); }
PhysVec GetAngularVelocity(PhysRigidBody body) { return ToPhys(body->bt.getAngularVelocity()); }

void SetAngularDamping(PhysRigidBody body, float damping) {
    body->angularDamping = std::fabs(damping);
}

void ApplyImpulseAt(PhysRigidBody body, const PhysVec* impulse, const PhysVec* point) {
    btRigidBody& bt = body->bt;
    const btVector3 j = ToBt(*impulse);
    const btVector3 arm = ToBt(*point) - body->Pose().getOrigin();
    bt.activate();
    bt.setLinearVelocity(bt.getLinearVelocity() + j / body->mass);
    bt.setAngularVelocity(bt.getAngularVelocity() + bt.getInvInertiaTensorWorld() * arm.cross(j));
}

// Replaces the force and the torque of the share. A force (0, 0, 2) acting 3 along x from the
// centre gives the torque (0, -6, 0), fixed at this call and not recomputed when the body moves.
void SetForceAt(PhysRigidBody body, const PhysVec* force, const PhysVec* point) {
    HeldShare& share = ShareFor(*body);
    share.force = ToBt(*force);
    share.torque = (ToBt(*point) - body->Pose().getOrigin()).cross(share.force);
    body->SumHeld();
    if (Wakes(*force)) body->bt.activate();
}

// Replaces the torque alone and keeps the force. Call it after SetForceAt, which would overwrite
// the torque set here.
void SetTorque(PhysRigidBody body, const PhysVec* torque) {
    ShareFor(*body).torque = ToBt(*torque);
    body->SumHeld();
    if (Wakes(*torque)) body->bt.activate();
}

void SetKinematicPosition(PhysKinematicBody body, const PhysVec* position) {
    PhysWorldObject& world = *body->world;
    Place(body->bt, world, *position);
    // What rested on the body must notice that it is gone.
    for (int i = 0; i < world.dispatcher.getNumManifolds(); ++i) {
        // The manifolds still describe the pairs from before the move. Either side may hold this
        // body, so both are checked; activate() does nothing to a static partner.
        btPersistentManifold* m = world.dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0() == &body->bt) m->getBody1()->activate();
        if (m->getBody1() == &body->bt) m->getBody0()->activate();
    }
}

// Kinematic getters read Bullet's transform directly, without the Pose() that rigid bodies go
// through.
PhysVec GetKinematicPosition(PhysKinematicBody body) {
    return ToPhys(body->bt.getWorldTransform().getOrigin());
}

PhysRotation GetKinematicRotation(PhysKinematicBody body) {
    return RotationOf(body->bt.getWorldTransform().getBasis());
}

PhysTransform GetKinematicTransform(PhysKinematicBody body) {
    return TransformOf(body->bt.getWorldTransform());
}
