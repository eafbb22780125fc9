/*
 * Keeps a Bullet world together with the shapes, bodies, damping entries and springs that act in
 * it. The Add methods hand back raw pointers that stay valid as long as the PlainWorld does, and
 * springs refer to their ends through such pointers, so bodies come first. Step runs one Bullet
 * tick, and Bullet calls PreTick at its start, which reaches BeforeTick through the world's user
 * pointer. BeforeTick damps angular velocities and then lets Serve put each spring's force and
 * torque on its rigid ends, in time for the same tick to integrate them.
 */
#include "plain_world.h"

#include <algorithm>
#include <cmath>

#include "kit/bullet_settings.h"

namespace {
constexpr float kWake = 1e-6f;
constexpr float kCoincident = 1e-6f;  // squared length below which a vector counts as zero

// Tested per component, not by length: (9e-7, 9e-7, 9e-7) wakes nothing although its length is
// above 1e-6.
bool Wakes(const btVector3& v) {
    return std::fabs(v.x()) >= kWake || std::fabs(v.y()) >= kWake || std::fabs(v.z()) >= kWake;
}

// The limit is on the squared length, so vectors shorter than 0.001 become zero instead of being
// divided by almost nothing.
btVector3 SafeNormalize(const btVector3& v) {
    const float s = v.length2();
    if (s < kCoincident) return btVector3(0, 0, 0);
    return v * (1.0f / std::sqrt(s));
}

// One end of a spring in world coordinates; the velocities are those of the body's centre, not of
// the attachment.
struct End {
    btVector3 velocity, angularVelocity, position, attachment, axis;
    bool aligns;
};

End EndOf(const btRigidBody& body, bool rigid, const btVector3& attachment,
          const btVector3& axis, bool aligns) {
    const btTransform& t = body.getWorldTransform();
    End end;
    end.position = t.getOrigin();
    end.attachment = end.position + t.getBasis() * attachment;
    end.axis = t.getBasis() * axis;
    end.velocity = rigid ? body.getLinearVelocity() : btVector3(0, 0, 0);
    end.angularVelocity = rigid ? body.getAngularVelocity() : btVector3(0, 0, 0);
    end.aligns = aligns;
    return end;
}

// The system's force law for the end `servedIsFirst` names, applied to that end's body.
void Serve(const PlainSpring& p, bool servedIsFirst) {
    const End first = EndOf(*p.first, true, p.firstAttachment, p.firstAxis, p.alignFirst);
    const End second =
        EndOf(*p.second, p.secondRigid, p.secondAttachment, p.secondAxis, p.alignSecond);
    const End& s = servedIsFirst ? first : second;
    const End& o = servedIsFirst ? second : first;
    btRigidBody& served = servedIsFirst ? *p.first : *p.second;
    const bool aligning = p.alignFirst || p.alignSecond;

    // d points from the served end to the other. If the attachments coincide, u and length are
    // both zero and the stiffness term vanishes.
    const btVector3 d = o.attachment - s.attachment;
    const btVector3 u = SafeNormalize(d);
    const float s2 = d.length2();
    const float length = s2 < kCoincident ? 0.0f : std::sqrt(s2);
    // With rest length 15, stiffness 1 and length 17 this is +2 u, a pull towards the other end;
    // at length 14 it is -1 u, a push away.
    btVector3 force = -(((p.restLength - length) * p.stiffness) * u);
    const btVector3 dv = s.velocity - o.velocity;
    // An aligning spring damps only the motion along its line here; the sideways part gets its own
    // damping below.
    force -= aligning ? (dv.dot(u) * p.damping) * u : p.damping * dv;

    btVector3 torque(0, 0, 0);
    if (s.aligns)
        torque = p.angularStiffness * s.axis.cross(u) -
                 p.angularDamping * (s.angularVelocity - o.angularVelocity);
    btVector3 sideways(0, 0, 0), direction(0, 0, 0);
    if (o.aligns) {
        // axis x u x u is minus the part of the axis across the line, so the other end's axis
        // pushes this end to that side and its own axis, below, the opposite way.
        sideways = -(p.lateralStiffness * o.axis.cross(u).cross(u));
        direction = SafeNormalize(sideways);
    }
    if (s.aligns) {
        sideways += p.lateralStiffness * s.axis.cross(u).cross(u);
        direction = SafeNormalize(sideways);
    }
    // The direction is that of the summed sideways force, so with no such force there is no
    // lateral damping.
    if (aligning) sideways -= (dv.dot(direction) * p.lateralDamping) * direction;

    const btVector3 total = aligning ? force + sideways : force;
    // Only a spring without alignment turns the body through the lever arm of its attachment.
    if (!aligning) torque = (s.attachment - s.position).cross(force);
    served.applyCentralForce(total);
    served.applyTorque(torque);
    if (Wakes(total) || (aligning && Wakes(torque))) served.activate();
}
}  // namespace

PlainWorld::PlainWorld(const btVector3& gravity) {
    ConfigureDynamicsWorld(world_);
    world_.setGravity(gravity);
    world_.setInternalTickCallback(&PlainWorld::PreTick, this, true);
}

// The world lets go of the bodies while both still exist. Members then die in reverse order of
// declaration: the world, the bodies, and last the shapes they point to.
PlainWorld::~PlainWorld() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
}

btRigidBody* PlainWorld::Add(std::unique_ptr<btCollisionShape> shape, float mass,
                             const btVector3& inertia, const btVector3& centre,
                             float smallestHalfSize) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(centre);
    auto body = std::make_unique<btRigidBody>(info);
    // Mass zero makes the body static in Bullet, so the settings for moving bodies are skipped.
    if (mass > 0.0f) {
        ConfigureRigidBody(*body);
        ConfigureContinuousCollision(*body, smallestHalfSize);
    }
    world_.addRigidBody(body.get());
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
}

btRigidBody* PlainWorld::AddStaticBox(const btVector3& size, const btVector3& centre) {
    return Add(std::make_unique<btBoxShape>(0.5f * size), 0.0f, btVector3(0, 0, 0), centre,
               0.0f);
}

btRigidBody* PlainWorld::AddBox(const btVector3& size, float mass, const btVector3& inertia,
                                const btVector3& centre, float angularDamping) {
    const float smallest = 0.5f * std::min({size.x(), size.y(), size.z()});
    btRigidBody* body =
        Add(std::make_unique<btBoxShape>(0.5f * size), mass, inertia, centre, smallest);
    // Stored without its sign: -0.05 and 0.05 both leave 0.95 of the angular velocity per tick.
    if (angularDamping != 0.0f) damped_.emplace_back(body, std::fabs(angularDamping));
    return body;
}

btRigidBody* PlainWorld::AddSphere(float diameter, float mass, const btVector3& centre) {
    return Add(std::make_unique<btSphereShape>(0.5f * diameter), mass, btVector3(1, 1, 1),
               centre, 0.5f * diameter);
}

void PlainWorld::AddSpring(const PlainSpring& spring) { springs_.push_back(spring); }

// Zero sub-steps makes Bullet take dt as one variable step, so the pre-tick callback runs once per
// call.
void PlainWorld::Step(float dt) { world_.stepSimulation(dt, 0, dt); }

int PlainWorld::AwakeCount() const {
    int awake = 0;
    for (const auto& body : bodies_) awake += !body->isStaticObject() && body->isActive();
    return awake;
}

int PlainWorld::ContactCount() {
    int contacts = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
        contacts += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts();
    return contacts;
}

void PlainWorld::BeforeTick() {
    // Damping comes first, so the springs see the damped angular velocity. Serving only adds up
    // forces, so the order of springs and ends does not change what each one reads.
    for (auto& [body, damping] : damped_)
        if (body->isActive()) body->setAngularVelocity(body->getAngularVelocity() * (1.0f - damping));
    for (const PlainSpring& spring : springs_) {
        Serve(spring, true);
        if (spring.secondRigid) Serve(spring, false);
    }
}

void PlainWorld::PreTick(btDynamicsWorld* world, btScalar) {
    static_cast<PlainWorld*>(world->getWorldUserInfo())->BeforeTick();
}
