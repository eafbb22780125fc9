// World lifetime, the pools and the step.
#include <algorithm>

#include "bullet_settings.h"
#include "kit_internal.h"

namespace {
int Capacity(int32_t requested) { return std::max<int32_t>(requested, 0); }

// Calls the body's links in attach order, each on its own period.
void ServeLinks(PhysWorldObject& world, PhysRigidBodyObject& body, float dt) {
    for (PhysControllerObject* link = body.firstLink; link; link = link->next) {
        if (link->countdown > 0) {
            --link->countdown;
            continue;
        }
        link->countdown = link->period;
        world.serving = link;
        link->callback->OnControllerStep(link, dt);
        world.serving = nullptr;
    }
}

// Held forces and the kit's angular damping, for the velocity update of the coming sub-step.
void ApplyHeldAndDamping(PhysRigidBodyObject& body) {
    if (!body.bt.isActive()) return;
    if (body.angularDamping != 0.0f)
        body.bt.setAngularVelocity(body.bt.getAngularVelocity() * (1.0f - body.angularDamping));
    body.bt.applyCentralForce(body.held.force);
    body.bt.applyTorque(body.held.torque);
}

void StepOnce(PhysWorldObject& world, float dt) {
    Pool<PhysRigidBodyObject>& bodies = world.rigidBodies;
    const bool anyLinks = world.controllers.Used() > 0;
    for (int i = 0; i < bodies.Used(); ++i) {
        ApplyHeldAndDamping(bodies[i]);
        // Any body may move this sub-step, even a sleeping one that a contact wakes.
        if (anyLinks) bodies[i].before = bodies[i].bt.getWorldTransform();
    }

    // One internal Bullet step of exactly dt: velocities from forces, contacts, then moves.
    world.dynamics.stepSimulation(dt, 0, dt);
    if (!anyLinks) return;

    // Bullet moved every body at once; publish the moves in creation order, serving each
    // body's links right after its own move.
    for (PhysRigidBodyObject* body = world.firstLinked; body; body = body->nextLinked) {
        world.publishedUpTo = body->index;
        ServeLinks(world, *body, dt);
    }
    world.publishedUpTo = INT_MAX;
}
}  // namespace

PhysWorldObject::PhysWorldObject(const WorldSizes& s)
    : sizes(s),
      geometries(Capacity(s.geometriesCount)),
      controllers(Capacity(s.controllerCount)),
      rigidBodies(Capacity(s.rigidBodiesCount)),
      kinematicBodies(Capacity(s.kinematicBodyCount)) {
    ConfigureDynamicsWorld(dynamics);
}

PhysWorldObject::~PhysWorldObject() = default;

PhysWorld CreateWorld(const WorldSizes* sizes, void* /*allocator*/, const PhysVec* gravity) {
    PhysWorld world = new (std::nothrow) PhysWorldObject(*sizes);
    if (world && !world->PoolsAllocated()) {
        delete world;
        return nullptr;
    }
    if (world) world->dynamics.setGravity(ToBt(*gravity));
    return world;
}

void DestroyWorld(PhysWorld world) { delete world; }

int StepWorld(PhysWorld world, float time, int32_t subSteps, void* /*report*/) {
    if (!world || subSteps < 1) return 0;
    const float dt = time / static_cast<float>(subSteps);
    for (int32_t i = 0; i < subSteps; ++i) StepOnce(*world, dt);
    return subSteps;
}

PhysRigidBody CreateRigidBody(PhysWorld world) {
    return world->rigidBodies.Take(world, world->rigidBodies.Used());
}

PhysKinematicBody CreateKinematicBody(PhysWorld world) {
    return world->kinematicBodies.Take(world);
}

PhysController AttachController(PhysRigidBody body, BodyControllerCallback* callback,
                                int32_t period) {
    PhysWorldObject& world = *body->world;
    PhysControllerObject* link = world.controllers.Take(body, callback, period);
    if (!link) return nullptr;
    if (!body->firstLink) {
        PhysRigidBodyObject** at = &world.firstLinked;
        while (*at && (*at)->index < body->index) at = &(*at)->nextLinked;
        body->nextLinked = *at;
        *at = body;
    }
    (body->lastLink ? body->lastLink->next : body->firstLink) = link;
    body->lastLink = link;
    return link;
}

PhysRigidBody ControllerBody(PhysController controller) { return controller->body; }
