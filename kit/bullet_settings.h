// The settings that the kit gives Bullet. The benchmarks build plain Bullet worlds with the
// same ones, so that a comparison measures the kit layer and nothing else.
#pragma once

class btDiscreteDynamicsWorld;
class btRigidBody;

void ConfigureDynamicsWorld(btDiscreteDynamicsWorld& world);
void ConfigureRigidBody(btRigidBody& body);
// Small fast bodies tunnel through thin ones in a single step; sweep them instead.
void ConfigureContinuousCollision(btRigidBody& body, float smallestHalfSize);
