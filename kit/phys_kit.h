// The physics kit: a rigid-body world with fixed pools, rigid and kinematic bodies,
// box, sphere and cylinder geometries, held forces and per-body controller callbacks.
//
// Handles are opaque; null means the kit had none to give. Every object belongs to its
// world and is freed only by DestroyWorld. Vectors are in world coordinates unless an
// operation says otherwise; lengths and masses are in the scene's units, time in seconds.
#pragma once

#include <cstdint>

struct PhysVec {
    float x, y, z;
    float w;  // carries nothing
};

// Column k is body axis k in world coordinates: R v = v.x col[0] + v.y col[1] + v.z col[2].
struct PhysRotation {
    PhysVec col[3];
};

// Rotation then position: 16 floats that are an OpenGL column-major matrix once the
// fourth words (col[0].w, col[1].w, col[2].w, position.w) are 0, 0, 0, 1.
struct PhysTransform {
    PhysRotation rotation;
    PhysVec position;
};

// Capacities of a world's pools, fixed at CreateWorld. Negative values count as 0.
struct WorldSizes {
    int32_t rigidBodiesCount;
    int32_t kinematicBodyCount;
    int32_t rigidParticleCount;     // no particles in this kit
    int32_t controllerCount;
    int32_t overlapPairCount;       // the broad phase grows its own pair cache
    int32_t geometriesCount;
    int32_t constraintCount;        // no joints in this kit
    int32_t constraintSetsCount;
    int32_t constraintBufferCount;
    int32_t sensorCount;            // no sensors in this kit
    int32_t terrainNodeStartCount;  // no terrain in this kit
    int32_t terrainNodeGrowBy;
};

struct PhysWorldObject;
struct PhysRigidBodyObject;
struct PhysKinematicBodyObject;
struct PhysGeometryObject;
struct PhysControllerObject;

using PhysWorld = PhysWorldObject*;
using PhysRigidBody = PhysRigidBodyObject*;
using PhysKinematicBody = PhysKinematicBodyObject*;
using PhysGeometry = PhysGeometryObject*;
using PhysController = PhysControllerObject*;

// Called by StepWorld for the body that the controller link serves, right after the kit
// has moved that body, with the link's own handle and the sub-step length in seconds.
class BodyControllerCallback {
public:
    virtual void OnControllerStep(PhysController controller, float dt) = 0;
};

// World. allocator is accepted for the kit's signature; the kit always uses its own.
// Returns null only when the world or its pools cannot be allocated. sizes and gravity are
// copied.
PhysWorld CreateWorld(const WorldSizes* sizes, void* allocator, const PhysVec* gravity);
void DestroyWorld(PhysWorld world);  // null is ignored

// Advances exactly `time` in `subSteps` equal sub-steps (none when subSteps < 1). In each
// sub-step every awake body's velocity is updated from its held force and torque plus
// gravity; then the bodies are moved in creation order, and right after each body's move
// its controller links are called in attach order. A callback sees bodies created before
// the served one already moved, later ones not yet. Sleeping bodies are not moved, but
// their links are still called. report is accepted for the kit's signature and ignored.
int StepWorld(PhysWorld world, float time, int32_t subSteps, void* report);

// Bodies. A new rigid body: mass 1, inverse inertia the identity, at rest, unrotated, at
// the origin, no geometry, zero held force and torque. Null once the pool is used up.
PhysRigidBody CreateRigidBody(PhysWorld world);
// A body that only the program moves; rigid bodies collide with it and rest on it.
// Null once the pool is used up.
PhysKinematicBody CreateKinematicBody(PhysWorld world);

// Geometries: a new one is a 1 x 1 x 1 box centred on its body. Null when the pool is empty.
PhysGeometry AddGeometry(PhysRigidBody body);
PhysGeometry AddGeometry(PhysKinematicBody body);
void MakeBox(PhysGeometry geometry, float sizeX, float sizeY, float sizeZ);  // full sizes
void MakeBoxOfSize(PhysGeometry geometry, const PhysVec* size);                // full sizes
void MakeSphere(PhysGeometry geometry, float diameter);
void MakeCylinder(PhysGeometry geometry, float diameter, float height);  // along local y
// Each returns 1 and writes the sizes when the geometry has that shape, else 0 untouched.
int BoxSize(PhysGeometry geometry, PhysVec* size);  // full width, height, depth
int SphereDiameter(PhysGeometry geometry, float* diameter);
int CylinderSize(PhysGeometry geometry, float* diameter, float* height);
PhysTransform GetGeometryTransform(PhysGeometry geometry);  // relative to its body
// Recomputes the body's bounds from its geometries as they are now.
void RefreshBounds(PhysRigidBody body);
void RefreshBounds(PhysKinematicBody body);
// The geometry cursor: rewind, then NextGeometry hands them out in the order added.
void RewindGeometries(PhysRigidBody body);
void RewindGeometries(PhysKinematicBody body);
PhysGeometry NextGeometry(PhysRigidBody body);
PhysGeometry NextGeometry(PhysKinematicBody body);
int32_t GeometryCount(PhysRigidBody body);
int32_t GeometryCount(PhysKinematicBody body);

// Mass and inertia. SetMass keeps the inertia; SetBodyInertia sets the diagonal in the
// body's frame. The box functions give (k, k, k), k = (d*d + d*d) * mass * 0.33333334f,
// d the largest side: every box counts as a cube of its largest side.
void SetMass(PhysRigidBody body, float mass);
float GetMass(PhysRigidBody body);
void SetBodyInertia(PhysRigidBody body, const PhysVec* diagonal);
PhysVec BoxInertiaFromSides(float sizeX, float sizeY, float sizeZ, float mass);
PhysVec BoxInertiaFromSize(const PhysVec* size, float mass);

// Rigid body state. SetPosition places the centre at once and wakes the body.
void SetPosition(PhysRigidBody body, const PhysVec* position);
PhysVec GetPosition(PhysRigidBody body);
PhysRotation GetRotation(PhysRigidBody body);
PhysTransform GetTransform(PhysRigidBody body);  // fourth words 0, 0, 0, 1
PhysVec GetVelocity(PhysRigidBody body);
PhysVec GetAngularVelocity(PhysRigidBody body);  // radians per second
// While awake, every sub-step multiplies the angular momentum by (1 - |damping|).
void SetAngularDamping(PhysRigidBody body, float damping);
// Velocity += impulse / mass, angular momentum += (point - centre) x impulse, at once.
void ApplyImpulseAt(PhysRigidBody body, const PhysVec* impulse, const PhysVec* point);

// Held force and torque act at every sub-step until replaced. SetForceAt replaces the force
// and the torque by cross(point - position, force); SetTorque replaces the torque. Both wake
// the body when a component is 1e-6 or more in magnitude and store the values either way.
// Called from a controller callback on the body it serves, they replace only that link's
// share: the body feels the sum of every link's share plus what was set outside callbacks.
void SetForceAt(PhysRigidBody body, const PhysVec* force, const PhysVec* point);
void SetTorque(PhysRigidBody body, const PhysVec* torque);

// Links callback to body: called every sub-step when period is 0, else on one sub-step in
// every period + 1, the first after `period` sub-steps. Null when the pool is used up.
// The kit never owns or deletes the callback.
PhysController AttachController(PhysRigidBody body, BodyControllerCallback* callback,
                                int32_t period);
PhysRigidBody ControllerBody(PhysController controller);

// Kinematic body pose. SetKinematicPosition places the centre at once; the rotation stays.
void SetKinematicPosition(PhysKinematicBody body, const PhysVec* position);
PhysVec GetKinematicPosition(PhysKinematicBody body);
PhysRotation GetKinematicRotation(PhysKinematicBody body);
PhysTransform GetKinematicTransform(PhysKinematicBody body);
