// What the kit holds, for tests: the sizes a world was made with, how much of each pool
// is used, the held forces and which bodies are awake. Programs do not need these.
#pragma once

#include "phys_kit.h"

WorldSizes GetWorldSizes(PhysWorld world);
int32_t RigidBodiesUsed(PhysWorld world);
int32_t KinematicBodiesUsed(PhysWorld world);
int32_t GeometriesUsed(PhysWorld world);
int32_t ControllersUsed(PhysWorld world);

// The body's links in attach order; null past the last.
PhysController GetBodyController(PhysRigidBody body, int32_t index);

// What the body feels at the next velocity update: the sum of all shares.
PhysVec GetHeldForce(PhysRigidBody body);
PhysVec GetHeldTorque(PhysRigidBody body);
// One link's share, as its callback last set it.
PhysVec GetControllerForce(PhysController controller);
PhysVec GetControllerTorque(PhysController controller);

bool IsAwake(PhysRigidBody body);
