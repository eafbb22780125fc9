// The steps that every set-up takes in the same order: the world with its floor, and the
// fixed sequence of kit calls that makes one box body.
#pragma once

#include "physics_scene.h"
#include "spring_controller.h"

// The world (200 rigid, 10 kinematic bodies, gravity -9.81 along y), then the floor:
// kinematic slot 0, 100 x 0.5 x 100, its top face at y = -19.75.
void CreateWorldAndFloor(PhysicsScene& scene);

// Create, add the geometry, size the box (full sizes), refresh the bounds, place.
PhysKinematicBody CreateKinematicBox(PhysicsScene& scene, float sizeX, float sizeY, float sizeZ,
                                     PhysVec centre);

// Create, mass, inertia from the three sides, box, bounds, place.
PhysRigidBody CreateRigidBox(PhysicsScene& scene, float mass, float sizeX, float sizeY,
                             float sizeZ, PhysVec centre);

// The same in the kit's vector form, with the inertia from the mass read back from the body.
PhysRigidBody CreateRigidBoxOfSize(PhysicsScene& scene, float mass, PhysVec size,
                                   PhysVec centre);

// The alignment record of the plate scenes: both ends resist bending, the first body
// prefers the spring along its +y, the second along its -y.
SpringAlignment UprightAlignment(float lateralStiffness, float lateralDamping,
                                 float angularStiffness, float angularDamping);

// The plate scenes' spring recipe: create, then the setters in this order.
SpringController* CreateUprightSpring(PhysicsScene& scene, PhysRigidBody first,
                                      PhysRigidBody second, float restLength, float stiffness,
                                      PhysVec secondAttachment, PhysVec firstAttachment,
                                      float damping, const SpringAlignment& alignment);
