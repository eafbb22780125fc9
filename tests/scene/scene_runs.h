// Stepping one scene for many frames the way the programs do (0.02 s per frame), checking
// on every step what must always hold, and recording what it did.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/random.h"
#include "scene_support.h"
#include "scene_table.h"

namespace scene_runs {

constexpr float kDt = 0.02f;
// The floor is the slab between y = -20.25 and y = -19.75. A sphere of radius 0.75 lying on it has
// its centre at y = -19.0, the height from which the tests take their lowest allowed resting
// place.
constexpr float kFloorTop = -19.75f;
constexpr float kFloorUnderside = -20.25f;
constexpr float kFloorHalfWidth = 50.0f;
constexpr float kSphereRadius = 0.75f;
// sqrt(3) / 2, the distance from the cube's centre to a corner. No part of the cube reaches
// further than this, however it is turned, so a height check on the centre needs no rotation.
constexpr float kCubeHalfDiagonal = 0.8660254f;  // cube of side 1

// The extremes start at +-1e30 so that the first value measured replaces them. When a check stops
// RunScene early, completed stays false and meanLateLength stays empty, so a loop over the means
// would pass without testing anything. Callers must therefore assert completed before they read
// the rest.
struct RunRecord {
    std::vector<float> minLength, maxLength, meanLateLength;
    float cubeMinX = 1e30f, cubeMaxX = -1e30f;  // pendulums, first 1000 steps
    float lowestFirstBody = 1e30f;              // rigid slot 0
    int spheres = 0, overEdge = 0, stillMoving = 0, freeFallChecked = 0;
    float lowestSphereOnFloor = 1e30f;  // over the whole run
    float lowestSphereAtEnd = 1e30f;
    bool completed = false;
};

inline bool StateIsFinite(PhysRigidBody body) {
    const PhysRotation r = GetRotation(body);
    return IsFinite(GetPosition(body)) && IsFinite(GetVelocity(body)) &&
           IsFinite(GetAngularVelocity(body)) && IsFinite(r.col[0]) && IsFinite(r.col[1]) &&
           IsFinite(r.col[2]);
}

inline PhysVec SpringStart(const SpringController& s) {
    return WorldPoint(s.GetFirstBody(), s.GetFirstAttachment());
}
inline PhysVec SpringEnd(const SpringController& s) {
    // Kind 0 means that the second body is rigid; otherwise the spring ends on a kinematic body.
    return s.GetSecondBodyKind() == 0
               ? WorldPoint(s.GetSecondRigidBody(), s.GetSecondAttachment())
               : WorldPoint(s.GetSecondKinematicBody(), s.GetSecondAttachment());
}

// Prints one line of progress and tests nothing. The scene needs a rigid body in slot 0 and, once
// it counts two or more, a spring in slot 0; r must already hold a minimum and maximum for each
// spring.
inline void Report(const char* when, const PhysicsScene& scene, const RunRecord& r, int step) {
    std::string line =
        std::string(PLOVENT_SCENE) + " " + when + " step " + std::to_string(step) + ":";
    char buffer[160];
    for (int i = 0; i < scene.springCount; ++i) {
        std::snprintf(buffer, sizeof buffer, " L%d=%.3f [%.3f, %.3f]", i,
                      scene.springs[i]->GetCurrentLength(), r.minLength[i], r.maxLength[i]);
        line += buffer;
    }
    const PhysVec p = GetPosition(scene.rigidBodies[0]);
    std::snprintf(buffer, sizeof buffer, " body0 (%.3f, %.3f, %.3f) |v| %.4f", p.x, p.y, p.z,
                  Length(GetVelocity(scene.rigidBodies[0])));
    line += buffer;
    // After 'p' slot 1 may hold a sphere, so the count alone is not enough. Body 1 is printed only
    // if the first spring joins two rigid bodies.
    if (scene.rigidCount >= 2 && scene.springs[0]->GetSecondBodyKind() == 0) {
        const PhysVec q = GetPosition(scene.rigidBodies[1]);
        std::snprintf(buffer, sizeof buffer, " body1 (%.3f, %.3f, %.3f)", q.x, q.y, q.z);
        line += buffer;
    }
    if (r.spheres > 0) {
        std::snprintf(buffer, sizeof buffer, " spheres %d over-edge %d", r.spheres, r.overEdge);
        line += buffer;
    }
    std::printf("%s\n", line.c_str());
}

// Steps a freshly set-up scene; with pressP, 'p' is pressed (generator seeded with `seed`)
// before the first step. Every check reports the first step at which it fails and stops.
inline RunRecord RunScene(int steps, bool pressP, uint32_t seed) {
    const SceneExpectation& e = ThisScene();
    const MotionExpectation& m = e.motion;
    RunRecord r;
    ScenePtr scene = MakeScene();
    scene->SetupScene();
    // Taken before 'p' adds anything, so this is also the slot of the first sphere: sphere k lives
    // in slot bodies + k for the whole run.
    const int32_t bodies = scene->rigidCount;
    std::vector<PhysVec> kinematicPlaces;
    for (int i = 0; i < scene->kinematicCount; ++i)
        kinematicPlaces.push_back(GetKinematicPosition(scene->kinematicBodies[i]));

    std::vector<PhysVec> sphereStart;
    std::vector<bool> gone;
    if (pressP) {
        // The places of the spheres come from the generator, so it must be seeded before the key
        // is pressed for a run to be repeatable.
        SeedRandom(seed);
        scene->OnKey('p');
        // The bound is 200 and not rigidCount, because the first press leaves the count at 201
        // with a null in slot 200. A scene with 2 bodies of its own gets 198 spheres here.
        for (int32_t i = bodies; i < 200; ++i)
            sphereStart.push_back(GetPosition(scene->rigidBodies[i]));
        r.spheres = static_cast<int>(sphereStart.size());
        gone.assign(sphereStart.size(), false);
    }
    const float minLength = pressP ? m.minLengthAfterP : m.minLength;
    const float maxLength = pressP ? m.maxLengthAfterP : m.maxLength;
    const int springs = scene->springCount;
    r.minLength.assign(springs, 1e30f);
    r.maxLength.assign(springs, -1e30f);
    std::vector<double> lateSum(springs, 0.0);
    // For 50,000 steps this is 49,000, so the sums take steps 49,001 to 50,000, the last 20 s. For
    // fewer than 1000 steps it is negative and the whole run is summed, which the divisor
    // min(steps, 1000) matches.
    const int lateFrom = steps - 1000;

    for (int step = 1; step <= steps; ++step) {
        scene->Step(kDt);
        // Slots from 200 on hold nulls after 'p', so the loop must stop there whatever the count
        // says.
        for (int32_t i = 0; i < std::min(scene->rigidCount, 200); ++i) {
            if (!StateIsFinite(scene->rigidBodies[i])) {
                ADD_FAILURE() << "rigid slot " << i << " not finite at step " << step;
                return r;
            }
        }
        for (int i = 0; i < springs; ++i) {
            const float length = scene->springs[i]->GetCurrentLength();
            r.minLength[i] = std::min(r.minLength[i], length);
            r.maxLength[i] = std::max(r.maxLength[i], length);
            if (step > lateFrom) lateSum[i] += length;
            // Written as a negated "inside" test so that a NaN length fails too: both comparisons
            // are false for NaN. The minimum and maximum above would not show it, since std::min
            // and std::max keep their first argument then.
            if (!(length >= minLength && length <= maxLength)) {
                ADD_FAILURE() << "spring " << i << " length " << length << " outside [" << minLength
                              << ", " << maxLength << "] at step " << step;
                return r;
            }
        }
        const PhysVec first = GetPosition(scene->rigidBodies[0]);
        r.lowestFirstBody = std::min(r.lowestFirstBody, first.y);
        if (m.pendulum) {
            if (step <= 1000) {
                r.cubeMinX = std::min(r.cubeMinX, first.x);
                r.cubeMaxX = std::max(r.cubeMaxX, first.x);
            }
            // The centre must stay above about -18.884. This is stricter than contact, as the cube
            // touches at that height only when a corner points straight down.
            if (first.y - kCubeHalfDiagonal <= kFloorTop) {
                ADD_FAILURE() << "the cube reached the floor at step " << step;
                return r;
            }
        } else {
            // Joined plates stay stacked: each spring's upper body above its lower body, the
            // spring itself closer to vertical than 45 degrees (its ends resist bending).
            for (int i = 0; i < springs; ++i) {
                const SpringController& s = *scene->springs[i];
                const PhysVec d = SpringEnd(s) - SpringStart(s);
                // d runs from the first attachment to the second, so the second body has to be the
                // upper one. For d = (0.3, 1, 0.4) the horizontal part is 0.5 and the spring
                // passes; a negative d.y, a zero vector or a NaN fails.
                if (!(d.y > std::sqrt(d.x * d.x + d.z * d.z))) {
                    ADD_FAILURE() << "spring " << i << " leans past 45 degrees at step " << step
                                  << ": (" << d.x << ", " << d.y << ", " << d.z << ")";
                    return r;
                }
            }
        }
        for (size_t k = 0; k < sphereStart.size(); ++k) {
            if (gone[k]) continue;
            const PhysVec p = GetPosition(scene->rigidBodies[bodies + static_cast<int32_t>(k)]);
            const bool overFloor =
                std::fabs(p.x) <= kFloorHalfWidth && std::fabs(p.z) <= kFloorHalfWidth;
            if (overFloor) r.lowestSphereOnFloor = std::min(r.lowestSphereOnFloor, p.y);
            // This compares the centre with the floor's top, so it fires once a sphere is more
            // than its radius deep. A shallow overlap during an impact passes.
            if (overFloor && p.y < kFloorTop) {
                ADD_FAILURE() << "sphere " << k << " sank into the floor at step " << step << ": ("
                              << p.x << ", " << p.y << ", " << p.z << ")";
                return r;
            }
            // Over the floor such a height has already ended the run above, so a sphere that gets
            // here is beyond the edge. It goes on falling, hence it is counted once and skipped
            // from then on.
            if (p.y < kFloorUnderside) {  // left over the floor's edge
                gone[k] = true;
                ++r.overEdge;
            }
        }
        if (pressP && step == 10) {
            // Spheres above every body of the scene and clear of each other fall freely, and
            // all alike, so they stay clear: semi-implicit Euler gives y0 - g dt^2 n (n + 1) / 2.
            const float drop = 9.81f * kDt * kDt * 55.0f;
            // After 10 steps n (n + 1) / 2 is 55 and the drop is 9.81 * 0.0004 * 55 = 0.2158.
            for (size_t k = 0; k < sphereStart.size(); ++k) {
                bool clear = sphereStart[k].y > 30.0f;
                // Centres 1.5 apart would touch, so 1.6 leaves a gap of 0.1. The j == k case keeps
                // a sphere from being its own neighbour, and the loop ends at the first one too
                // close.
                for (size_t j = 0; clear && j < sphereStart.size(); ++j)
                    clear = j == k || Length(sphereStart[j] - sphereStart[k]) > 1.6f;
                if (!clear) continue;
                ++r.freeFallChecked;
                const PhysVec p = GetPosition(scene->rigidBodies[bodies + static_cast<int32_t>(k)]);
                EXPECT_VEC_NEAR(p, sphereStart[k] - V(0.0f, drop, 0.0f), 1e-4f) << "sphere " << k;
            }
        }
        if (step == 1000) Report("after", *scene, r, step);
    }
    for (int i = 0; i < springs; ++i)
        r.meanLateLength.push_back(static_cast<float>(lateSum[i] / std::min(steps, 1000)));
    for (int i = 0; i < scene->kinematicCount; ++i)
        EXPECT_VEC_NEAR(GetKinematicPosition(scene->kinematicBodies[i]), kinematicPlaces[i], 0.0f)
            << "kinematic slot " << i << " moved";
    for (size_t k = 0; k < sphereStart.size(); ++k) {
        // Spheres that went over the edge are still falling and would spoil both the count of
        // moving ones and the lowest height.
        if (gone[k]) continue;
        const PhysRigidBody sphere = scene->rigidBodies[bodies + static_cast<int32_t>(k)];
        if (Length(GetVelocity(sphere)) > 0.05f) ++r.stillMoving;
        r.lowestSphereAtEnd = std::min(r.lowestSphereAtEnd, GetPosition(sphere).y);
    }
    Report("after", *scene, r, steps);
    if (pressP)
        std::printf(
            "%s spheres: %d over the edge, %d faster than 0.05 at the end, lowest on the "
            "floor %.3f, %d checked in free fall\n",
            PLOVENT_SCENE, r.overEdge, r.stillMoving, r.lowestSphereOnFloor, r.freeFallChecked);
    r.completed = true;
    return r;
}

// Position, rotation, velocity and spin of every rigid body, and every spring's length.
inline uint64_t StateHash(const PhysicsScene& scene) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        // Each byte is xored in before the multiplication, so the order of the bytes matters as
        // well as their values. The unsigned product simply wraps at 64 bits.
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    auto mixVec = [&mix](const PhysVec& v) {
        // Copying the three floats keeps the hash to x, y and z whatever the layout of PhysVec.
        // Bits are hashed, not values, so even 0.0 and -0.0 differ.
        const float xyz[3] = {v.x, v.y, v.z};
        mix(xyz, sizeof xyz);
    };
    for (int32_t i = 0; i < std::min(scene.rigidCount, 200); ++i) {
        const PhysRigidBody body = scene.rigidBodies[i];
        if (!body) continue;
        const PhysRotation r = GetRotation(body);
        mixVec(GetPosition(body));
        mixVec(r.col[0]);
        mixVec(r.col[1]);
        mixVec(r.col[2]);
        mixVec(GetVelocity(body));
        mixVec(GetAngularVelocity(body));
    }
    for (int32_t i = 0; i < scene.springCount; ++i) {
        const float length = scene.springs[i]->GetCurrentLength();
        mix(&length, sizeof length);
    }
    return hash;
}

}  // namespace scene_runs
