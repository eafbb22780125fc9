// What each of the five set-ups must build, and what its scene must then do, in one table.
// Every per-scene test program is one source compiled once per scene; the compile
// definition PLOVENT_SCENE names the row it checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/phys_kit.h"

struct BoxExpectation {
    const char* what;
    PhysVec size;    // full sizes along the body's x, y, z
    PhysVec centre;  // when the set-up returns
    float mass;      // rigid bodies only
    float inertia;   // the same on all three axes; rigid bodies only
    float angularDamping;
};

struct SpringExpectation {
    int32_t firstRigid;       // rigid slot of the first body
    int32_t secondRigid;      // rigid slot of the second body, or -1
    int32_t secondKinematic;  // kinematic slot of the second body, or -1
    PhysVec firstAttachment, secondAttachment;
    float restLength, stiffness, damping;
    bool alignFirst, alignSecond;
    PhysVec firstAxis, secondAxis;  // as stored, normalised
    float lateralStiffness, lateralDamping, angularStiffness, angularDamping;
    float startLength;  // between the attachment points when the set-up returns
};

// How a scene must behave when stepped; see scene_table.cpp for why each value is right.
struct MotionExpectation {
    bool pendulum;
    // Every spring's length stays within these over any run without 'p' ...
    float minLength, maxLength;
    // ... and within these once 'p' has rained spheres on the scene.
    float minLengthAfterP, maxLengthAfterP;
    // Each spring's length once the scene has settled (no 'p'), and how close it must be.
    float restingLength, restingTolerance;
};

struct SceneExpectation {
    std::string name;
    std::vector<BoxExpectation> kinematicBodies;
    std::vector<BoxExpectation> rigidBodies;
    std::vector<SpringExpectation> springs;
    int32_t controllerLinks;
    // The velocity change of rigid slot 0 for 'i', 'o' and 'k': J / mass.
    PhysVec pushI, pushO, pushK;
    int32_t spheresOnFirstP;
    MotionExpectation motion;
};

const std::vector<SceneExpectation>& SceneTable();
// The row that PLOVENT_SCENE names.
const SceneExpectation& ThisScene();
