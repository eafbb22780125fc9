// One scene stepped 200,000 frames of 0.02 s (over an hour of simulated time), without and
// after 'p', under the same checks as the 50,000-step runs. Compiled once per scene; these
// carry the label `long`.
#include <gtest/gtest.h>

#include "scene_runs.h"

namespace {

using scene_runs::RunRecord;
using scene_runs::RunScene;

TEST(SceneLongRun, TwoHundredThousandStepsStayFiniteAndBounded) {
    const SceneExpectation& e = ThisScene();
    const RunRecord r = RunScene(200000, /*pressP=*/false, 0);
    ASSERT_TRUE(r.completed);
    for (size_t i = 0; i < r.meanLateLength.size(); ++i)
        EXPECT_NEAR(r.meanLateLength[i], e.motion.restingLength, e.motion.restingTolerance)
            << "spring " << i;
}

TEST(SceneLongRun, TwoHundredThousandStepsAfterPStayFiniteAndBounded) {
    const RunRecord r = RunScene(200000, /*pressP=*/true, 4049u);
    ASSERT_TRUE(r.completed);
    EXPECT_LE(r.overEdge, 5);
    EXPECT_GE(r.lowestSphereAtEnd, scene_runs::kFloorTop + scene_runs::kSphereRadius - 0.05f);
    EXPECT_LE(r.stillMoving, 4);
}

}  // namespace
