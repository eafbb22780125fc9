// A plain Bullet world built as the kit builds its own: the same collision configuration,
// broad phase, solver and settings (kit/bullet_settings.h), the same shapes, masses and
// inertias, bodies added in the same order. The benchmarks step it beside a kit world to
// measure what the kit layer itself costs.
//
// Springs get the system's force law, evaluated in Bullet's own pre-tick callback from the
// bodies' current state and applied as central force plus torque, for each rigid end, as
// the kit's held shares would be; a body is woken by the same 1e-6 rule. The kit's angular
// damping, (1 - |d|) on the angular velocity per step, is applied in the same callback.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "kit/phys_kit.h"

// The spring law's parameters, as a set-up gives them to a SpringController.
struct PlainSpring {
    btRigidBody* first;
    btRigidBody* second;  // a static body when the far end is kinematic
    bool secondRigid;
    btVector3 firstAttachment, secondAttachment;  // each in its body's frame
    float restLength, stiffness, damping;
    bool alignFirst, alignSecond;
    btVector3 firstAxis, secondAxis;  // normalised, each in its body's frame
    float lateralStiffness, lateralDamping, angularStiffness, angularDamping;
};

class PlainWorld {
public:
    explicit PlainWorld(const btVector3& gravity);
    ~PlainWorld();
    PlainWorld(const PlainWorld&) = delete;
    PlainWorld& operator=(const PlainWorld&) = delete;

    btRigidBody* AddStaticBox(const btVector3& size, const btVector3& centre);
    btRigidBody* AddBox(const btVector3& size, float mass, const btVector3& inertia,
                        const btVector3& centre, float angularDamping);
    // Inverse inertia the identity, as the spheres of key 'p' have it.
    btRigidBody* AddSphere(float diameter, float mass, const btVector3& centre);
    void AddSpring(const PlainSpring& spring);

    void Step(float dt);  // one Bullet step of exactly dt
    int AwakeCount() const;
    int ContactCount();  // contact points in all manifolds now

private:
    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass,
                     const btVector3& inertia, const btVector3& centre, float smallestHalfSize);
    void BeforeTick();
    static void PreTick(btDynamicsWorld* world, btScalar dt);

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::pair<btRigidBody*, float>> damped_;
    std::vector<PlainSpring> springs_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
};
