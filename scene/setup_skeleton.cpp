/*
 * Builds the world, box bodies and springs from which the set-ups assemble their scenes.
 * CreateWorldAndFloor goes first, since the other helpers create their bodies in that world; the
 * rigid handles can then go to CreateUprightSpring with a record from UprightAlignment. No state
 * is kept here: bodies and springs land in the scene's tables.
 */
#include "setup_skeleton.h"

#include "vec_math.h"

void CreateWorldAndFloor(PhysicsScene& scene) {
    scene.CreateWorld(200, 10, MakePhysVec(0.0f, -9.81f, 0.0f));
    CreateKinematicBox(scene, 100.0f, 0.5f, 100.0f, MakePhysVec(0.0f, -20.0f, 0.0f));
}

PhysKinematicBody CreateKinematicBox(PhysicsScene& scene, float sizeX, float sizeY, float sizeZ,
                                     PhysVec centre) {
    const PhysKinematicBody body = scene.CreateKinematicBody();
    MakeBox(AddGeometry(body), sizeX, sizeY, sizeZ);
    RefreshBounds(body);
    SetKinematicPosition(body, &centre);
    return body;
}

PhysRigidBody CreateRigidBox(PhysicsScene& scene, float mass, float sizeX, float sizeY,
                             float sizeZ, PhysVec centre) {
    const PhysRigidBody body = scene.CreateRigidBody();
    SetMass(body, mass);
    const PhysVec inertia = BoxInertiaFromSides(sizeX, sizeY, sizeZ, mass);
    SetBodyInertia(body, &inertia);
    MakeBox(AddGeometry(body), sizeX, sizeY, sizeZ);
    RefreshBounds(body);
    SetPosition(body, &centre);
    return body;
}

PhysRigidBody CreateRigidBoxOfSize(PhysicsScene& scene, float mass, PhysVec size,
                                   PhysVec centre) {
    const PhysRigidBody body = scene.CreateRigidBody();
    SetMass(body, mass);
    // SetMass has to run first, because the inertia is worked out from what GetMass returns.
    const PhysVec inertia = BoxInertiaFromSize(&size, GetMass(body));
    SetBodyInertia(body, &inertia);
    MakeBoxOfSize(AddGeometry(body), &size);
    RefreshBounds(body);
    SetPosition(body, &centre);
    return body;
}

SpringAlignment UprightAlignment(float lateralStiffness, float lateralDamping,
                                 float angularStiffness, float angularDamping) {
    SpringAlignment alignment;
    alignment.alignFirst = true;
    alignment.alignSecond = true;
    alignment.firstAxis = MakePhysVec(0.0f, 1.0f, 0.0f);
    // The force law measures direction from the served end to the far one. With the second body
    // straight above, the first sees +y and the second -y, so both cross products vanish and the
    // alignment turns neither body.
    alignment.secondAxis = MakePhysVec(0.0f, -1.0f, 0.0f);
    alignment.lateralStiffness = lateralStiffness;
    alignment.lateralDamping = lateralDamping;
    alignment.angularStiffness = angularStiffness;
    alignment.angularDamping = angularDamping;
    return alignment;
}

// Both attachments are PhysVec and the second body's comes first, so swapped arguments still
// compile. A new spring has rest length 1, stiffness 1 and no alignment, so the setters must run
// before the next step.
SpringController* CreateUprightSpring(PhysicsScene& scene, PhysRigidBody first,
                                      PhysRigidBody second, float restLength, float stiffness,
                                      PhysVec secondAttachment, PhysVec firstAttachment,
                                      float damping, const SpringAlignment& alignment) {
    SpringController* spring = scene.CreateSpring(first, second);
    spring->SetRestLength(restLength);
    spring->SetStiffness(stiffness);
    spring->SetSecondAttachment(secondAttachment);
    spring->SetFirstAttachment(firstAttachment);
    spring->SetDamping(damping);
    spring->SetAlignment(alignment);
    return spring;
}
