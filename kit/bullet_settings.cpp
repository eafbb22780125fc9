#include "bullet_settings.h"

#include <btBulletDynamicsCommon.h>

namespace {
// Below these speeds for two seconds (Bullet's deactivation time) a body may sleep.
constexpr float kLinearSleepingThreshold = 0.5f;   // length units per second
constexpr float kAngularSleepingThreshold = 0.5f;  // radians per second
}  // namespace

void ConfigureDynamicsWorld(btDiscreteDynamicsWorld& world) {
    // Bounds are refreshed for moving bodies every step and by the kit whenever it places
    // a body; recomputing those of sleeping and static bodies as well would only cost time.
    world.setForceUpdateAllAabbs(false);
}

void ConfigureRigidBody(btRigidBody& body) {
    body.setSleepingThresholds(kLinearSleepingThreshold, kAngularSleepingThreshold);
    // The kit's own angular damping replaces Bullet's time-scaled one.
    body.setDamping(0.0f, 0.0f);
}

void ConfigureContinuousCollision(btRigidBody& body, float smallestHalfSize) {
    // Sweep once a step moves the body by more than half its smallest half size; the swept
    // sphere stops it while its centre is still outside what it hits.
    body.setCcdMotionThreshold(0.5f * smallestHalfSize);
    body.setCcdSweptSphereRadius(0.6f * smallestHalfSize);
}
