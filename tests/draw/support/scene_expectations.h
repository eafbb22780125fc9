// What each program's scene draws, for the tests that are built once per scene; the
// executable names its scene with PLOVENT_SCENE_NAME.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kit/phys_kit.h"
#include "scene/physics_scene.h"
#include "support/owned_scene.h"
#include "viewer/camera.h"
#include "viewer/shell.h"

namespace drawtest {

using Size = std::array<float, 3>;

struct SceneExpectation {
    std::string name;
    std::vector<Size> rigidBoxes;      // full sizes, in creation order
    std::vector<Size> kinematicBoxes;  // the floor first
    int springs;
    int axisLines;  // one per aligning spring end
};

inline const SceneExpectation* FindScene(const std::string& name) {
    const Size floor = {100.0f, 0.5f, 100.0f};
    const Size slab = {5.0f, 0.5f, 5.0f};
    const Size cube = {1.0f, 1.0f, 1.0f};
    const Size plate = {20.0f, 1.0f, 20.0f};
    const Size leg = {2.0f, 2.0f, 2.0f};
    static const std::vector<SceneExpectation> kScenes = {
        {"cube-pendulum", {cube}, {floor, slab}, 1, 0},
        {"stiff-cube-pendulum", {cube}, {floor, slab}, 1, 2},
        {"spring-legged-plate", {plate, leg, leg, leg, leg}, {floor}, 4, 8},
        {"two-plates-one-spring", {plate, plate}, {floor}, 1, 2},
        {"two-plates-four-springs", {plate, plate}, {floor}, 4, 8},
    };
    for (const SceneExpectation& s : kScenes)
        if (s.name == name) return &s;
    return nullptr;
}

inline bool Finite(const PhysVec& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every body's position, rotation and velocity, and the camera's frame, are finite.
inline ::testing::AssertionResult AllFinite(const PhysicsScene& scene, const Camera& camera) {
    for (int32_t i = 0; i < scene.rigidCapacity; ++i) {
        const PhysRigidBody b = scene.rigidBodies[i];
        if (!b) continue;
        const PhysRotation r = GetRotation(b);
        if (!Finite(GetPosition(b)) || !Finite(r.col[0]) || !Finite(r.col[1]) ||
            !Finite(r.col[2]) || !Finite(GetVelocity(b)) || !Finite(GetAngularVelocity(b)))
            return ::testing::AssertionFailure() << "rigid body " << i << " is not finite";
    }
    for (int32_t i = 0; i < scene.kinematicCapacity; ++i) {
        const PhysKinematicBody b = scene.kinematicBodies[i];
        if (b && !Finite(GetKinematicPosition(b)))
            return ::testing::AssertionFailure() << "kinematic body " << i << " is not finite";
    }
    if (!Finite(camera.view) || !Finite(camera.right) || !Finite(camera.up) ||
        !Finite(camera.position))
        return ::testing::AssertionFailure() << "the camera is not finite";
    return ::testing::AssertionSuccess();
}

// The state in which main hands over to GLUT's loop: the camera at (0, 0, 80), the scene
// set up. Anything an earlier test left in the globals is freed first.
inline void StartLikeMain() {
    ReleaseScene(g_scene);
    g_camera = Camera();
    g_camera.Move(MakeVec3(0.0f, 0.0f, 80.0f));
    g_scene.SetupScene();
}

}  // namespace drawtest
