// The kit's objects over Bullet. Only the kit's sources (and the benchmarks that compare
// against plain Bullet) include this header; the scene sees phys_kit.h alone.
#pragma once

#include <climits>
#include <cstddef>
#include <new>
#include <utility>
#include <variant>

#include <btBulletDynamicsCommon.h>

#include "phys_kit.h"

// Fixed-capacity storage handed out front to back: index order is creation order, and
// nothing is allocated after construction. Storage that cannot be had leaves the pool
// without any (Allocated() is false), for the world to give up instead of throwing.
template <class T>
class Pool {
public:
    explicit Pool(int capacity)
        : items_(static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(capacity),
                                                std::align_val_t(alignof(T)), std::nothrow))),
          capacity_(items_ ? capacity : 0) {}
    ~Pool() {
        for (int i = used_ - 1; i >= 0; --i) items_[i].~T();
        ::operator delete(items_, std::align_val_t(alignof(T)), std::nothrow);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    template <class... Args>
    T* Take(Args&&... args) {
        if (used_ >= capacity_) return nullptr;
        T* item = new (&items_[used_]) T(std::forward<Args>(args)...);
        ++used_;
        return item;
    }
    bool Allocated() const { return items_ != nullptr; }
    int Used() const { return used_; }
    int Capacity() const { return capacity_; }
    T& operator[](int i) { return items_[i]; }

private:
    T* items_;
    int capacity_;
    int used_ = 0;
};

struct BodyGeometries;

struct PhysGeometryObject {
    explicit PhysGeometryObject(BodyGeometries* owner) : owner(owner) {}

    btCollisionShape* Shape() {
        return std::visit([](auto& s) -> btCollisionShape* { return &s; }, shape);
    }
    float SmallestHalfSize() const;

    BodyGeometries* owner;
    PhysGeometryObject* next = nullptr;
    // The sizes as given, kept apart from Bullet's margin-adjusted copies so that they
    // read back exactly.
    PhysVec halfExtents = {0.5f, 0.5f, 0.5f, 0.0f};  // box
    float diameter = 0.0f;                             // sphere and cylinder
    float height = 0.0f;                               // cylinder
    std::variant<btBoxShape, btSphereShape, btCylinderShape> shape{
        std::in_place_type<btBoxShape>, btVector3(0.5f, 0.5f, 0.5f)};
};

// What rigid and kinematic bodies share: the list of geometries in the order added, the
// cursor that walks it, and the Bullet shape built from it.
struct BodyGeometries {
    BodyGeometries(PhysWorldObject* world, btRigidBody* object) : world(world), object(object) {}

    void Append(PhysGeometryObject* geometry);
    void Rebuild();  // after a geometry was added or reshaped
    void RefreshBounds();

    PhysWorldObject* world;
    btRigidBody* object;
    PhysGeometryObject* first = nullptr;
    PhysGeometryObject* last = nullptr;
    PhysGeometryObject* cursor = nullptr;
    int count = 0;
    btCompoundShape compound{false};  // only for bodies with two or more geometries
};

// One share of a body's held force and torque.
struct HeldShare {
    btVector3 force{0, 0, 0};
    btVector3 torque{0, 0, 0};
};

struct PhysControllerObject {
    PhysControllerObject(PhysRigidBodyObject* body, BodyControllerCallback* callback,
                         int period)
        : body(body), callback(callback), period(period), countdown(period) {}

    PhysRigidBodyObject* body;
    BodyControllerCallback* callback;
    int period;
    int countdown;  // sub-steps to skip before the next call
    HeldShare share;
    PhysControllerObject* next = nullptr;
};

struct PhysRigidBodyObject {
    PhysRigidBodyObject(PhysWorldObject* world, int index);

    // The pose that readers see: during the callbacks of a sub-step, bodies created after
    // the one being served show where they stood before the sub-step's move.
    const btTransform& Pose() const;
    void SumHeld();

    PhysWorldObject* world;
    int index;  // creation order
    btRigidBody bt;
    BodyGeometries geometries;
    float mass = 1.0f;
    btVector3 inertia{1, 1, 1};
    float angularDamping = 0.0f;
    HeldShare outside;  // set outside controller callbacks
    HeldShare held;     // what the body feels: outside plus every link's share
    PhysControllerObject* firstLink = nullptr;
    PhysControllerObject* lastLink = nullptr;
    PhysRigidBodyObject* nextLinked = nullptr;  // the next body with links, by creation
    btTransform before;  // pose at the start of the current sub-step
};

// Bullet has no body that only the program moves and that keeps nothing awake, so a
// kinematic body is a static Bullet body that SetKinematicPosition teleports.
struct PhysKinematicBodyObject {
    explicit PhysKinematicBodyObject(PhysWorldObject* world);

    PhysWorldObject* world;
    btRigidBody bt;
    BodyGeometries geometries;
};

struct PhysWorldObject {
    explicit PhysWorldObject(const WorldSizes& sizes);
    ~PhysWorldObject();
    bool PoolsAllocated() const {
        return geometries.Allocated() && controllers.Allocated() && rigidBodies.Allocated() &&
               kinematicBodies.Allocated();
    }

    WorldSizes sizes;
    // Declared before `dynamics` so that they outlive it: its destructor still reads the
    // collision objects, and it uses the dispatcher, broadphase and solver.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btEmptyShape emptyShape;  // the shape of a body without geometry
    Pool<PhysGeometryObject> geometries;
    Pool<PhysControllerObject> controllers;
    Pool<PhysRigidBodyObject> rigidBodies;
    Pool<PhysKinematicBodyObject> kinematicBodies;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    int publishedUpTo = INT_MAX;              // see PhysRigidBodyObject::Pose
    PhysControllerObject* serving = nullptr;  // the link whose callback is running
    // The bodies that have links, in creation order: the only ones a sub-step serves.
    PhysRigidBodyObject* firstLinked = nullptr;
};

inline const btTransform& PhysRigidBodyObject::Pose() const {
    return index > world->publishedUpTo ? before : bt.getWorldTransform();
}

inline btVector3 ToBt(const PhysVec& v) { return btVector3(v.x, v.y, v.z); }
inline PhysVec ToPhys(const btVector3& v) { return PhysVec{v.x(), v.y(), v.z(), 0.0f}; }
