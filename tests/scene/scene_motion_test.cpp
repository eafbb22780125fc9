// One scene stepped 50,000 frames of 0.02 s, without and after 'p', and a determinism check.
// Compiled once per scene. The bounds and why they hold are in scene_table.cpp.
#include <gtest/gtest.h>

#include "scene_runs.h"

namespace {

using scene_runs::RunRecord;
using scene_runs::RunScene;

TEST(SceneMotion, FiftyThousandStepsStayFiniteBoundedAndSettle) {
    const SceneExpectation& e = ThisScene();
    const RunRecord r = RunScene(50000, /*pressP=*/false, 0);
    ASSERT_TRUE(r.completed);
    if (e.motion.pendulum) {
        // Let go at x = 8 beside the slab, the cube swings through below it within 20 s.
        EXPECT_LT(r.cubeMinX, -1.0f);
        EXPECT_GT(r.cubeMaxX, 1.0f);
    }
    // Over the last 20 s every spring sits at its static length: with the legged plate
    // each of the four legs carries a quarter of the plate.
    for (size_t i = 0; i < r.meanLateLength.size(); ++i)
        EXPECT_NEAR(r.meanLateLength[i], e.motion.restingLength, e.motion.restingTolerance)
            << "spring " << i;
}

TEST(SceneMotion, AfterPTheSpheresFallLandAndComeToRest) {
    const RunRecord r = RunScene(50000, /*pressP=*/true, 2027u);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.spheres, ThisScene().spheresOnFirstP);
    // Most spheres start clear of everything; those fell exactly as free bodies.
    EXPECT_GT(r.freeFallChecked, r.spheres / 2);
    // A sphere that glances off an edge can roll beyond the floor's edge (every one that
    // left was beyond it: none sank in); only a few of the 200 do.
    EXPECT_LE(r.overEdge, 5);
    // Landed spheres lie on the floor or on something: none rests sunk into the floor.
    EXPECT_GE(r.lowestSphereAtEnd, scene_runs::kFloorTop + scene_runs::kSphereRadius - 0.05f);
    // After 1000 s nearly all of them are still; a sphere may be slipping off a plate.
    EXPECT_LE(r.stillMoving, 4);
}

TEST(SceneDeterminism, TwoFreshScenesStepAlike) {
    auto run = [](uint32_t seed) {
        ScenePtr scene = MakeScene();
        scene->SetupScene();
        SeedRandom(seed);
        scene->OnKey('p');
        for (int step = 0; step < 1500; ++step) scene->Step(scene_runs::kDt);
        return scene_runs::StateHash(*scene);
    };
    const uint64_t first = run(11u);
    EXPECT_EQ(run(11u), first);
    // The hash sees the state: other sphere places give another one.
    EXPECT_NE(run(12u), first);
}

}  // namespace
