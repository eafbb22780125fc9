/*
 * Read-only access to the kit's counts, held forces and sleep state, taken straight from its
 * objects, with vectors converted from Bullet's type to the kit's.
 */
#include "kit_internal.h"
#include "phys_kit_views.h"

WorldSizes GetWorldSizes(PhysWorld world) { return world->sizes; }
int32_t RigidBodiesUsed(PhysWorld world) { return world->rigidBodies.Used(); }
int32_t KinematicBodiesUsed(PhysWorld world) { return world->kinematicBodies.Used(); }
int32_t GeometriesUsed(PhysWorld world) { return world->geometries.Used(); }
int32_t ControllersUsed(PhysWorld world) { return world->controllers.Used(); }

PhysController GetBodyController(PhysRigidBody body, int32_t index) {
    PhysControllerObject* link = body->firstLink;
    for (; link && index > 0; --index) link = link->next;
    // A negative index skips the loop with link still at the first one, so it needs its own null.
    return index < 0 ? nullptr : link;
}

PhysVec GetHeldForce(PhysRigidBody body) { return ToPhys(body->held.force); }
PhysVec GetHeldTorque(PhysRigidBody body) { return ToPhys(body->held.torque); }
PhysVec GetControllerForce(PhysController controller) { return ToPhys(controller->share.force); }
PhysVec GetControllerTorque(PhysController controller) { return ToPhys(controller->share.torque); }

// A body still counting down to sleep counts as awake.
bool IsAwake(PhysRigidBody body) { return body->bt.isActive(); }
