// Each of the five programs, from this build, in a real 700 x 700 window on a private Xvfb:
// what it draws, that it moves, and what real key presses do to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_paths.h"
#include "harness.h"

namespace {

struct SceneCase {
    const char* scene;
    bool hasSlab;       // a kinematic body above the floor: the pendulums' slab
    bool hasAlignment;  // springs that resist bending draw yellow axis lines
};

const SceneCase kScenes[] = {
    {"cube-pendulum", true, false},
    {"stiff-cube-pendulum", true, true},
    {"spring-legged-plate", false, true},
    {"two-plates-one-spring", false, true},
    {"two-plates-four-springs", false, true},
};

// From the eye at (0, 0, 80) with a 40 degree field of view, the far edge of the floor
// (y = -19.75, z = -50) shows at row 495 of 700 and the slab (y = 8) near row 254. Everything
// reddish above this row is therefore a kinematic body other than the floor.
constexpr int kAboveFloorRow = 420;

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.scene; }

constexpr double kWindowWait = 60.0;
constexpr double kSceneWait = 60.0;  // generous: sanitized programs under a loaded CI

// Rigid bodies facing the light saturate to white ("other"). The floor and slab never do:
// that takes a face within 36 degrees of the light's direction, and the nearest of their
// axis-aligned faces (+z) is 37 degrees from it.
int RigidBodyPixels(const e2e::Census& census) { return census.bluish + census.other; }

class ProgramTest : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        e2e::ProgramSession::Options options;
        options.program = e2e::kProgramPaths.at(GetParam().scene);
        options.windowSeconds = kWindowWait;
        session_ = std::make_unique<e2e::ProgramSession>(options);
    }

    void TearDown() override {
        if (!session_) return;
        if (expectRunning_) {
            EXPECT_TRUE(session_->Program().Running()) << "the program ended; its stderr:\n"
                                                       << session_->Stderr();
        }
        EXPECT_EQ(e2e::SanitizerReport(session_->Stderr()), "");
        session_.reset();
    }

    // The first picture with the floor in it: the program has drawn at least one frame.
    e2e::Image FirstDrawnFrame() {
        e2e::Image shot;
        const bool drawn = e2e::WaitUntil(kSceneWait, [&] {
            shot = session_->Grab();
            return e2e::TakeCensus(shot, kAboveFloorRow).reddish > 0;
        });
        EXPECT_TRUE(drawn) << "nothing drawn; stderr:\n" << session_->Stderr();
        return shot;
    }

    // Lets the idle loop draw a few frames; how many does not matter.
    void SleepForSomeFrames() { e2e::SleepSeconds(0.5); }

    std::unique_ptr<e2e::ProgramSession> session_;
    bool expectRunning_ = true;
};

TEST_P(ProgramTest, ShowsItsSceneInAWindowOfItsOwn) {
    int width = 0, height = 0;
    ASSERT_TRUE(session_->Client().Size(session_->Window(), &width, &height));
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 700);
    EXPECT_EQ(session_->Client().Title(session_->Window()), e2e::kWindowTitle);

    // Every picture keeps to the colour rules; within a few pictures each kind of body and
    // the springs show (a small cube turned face-on to the light can be white for a moment).
    const SceneCase& scene = GetParam();
    e2e::Image first;
    e2e::Census census;
    std::string broken;  // the first picture that broke a rule, described
    const bool shown = e2e::WaitUntil(kSceneWait, [&] {
        first = session_->Grab();
        census = e2e::TakeCensus(first, kAboveFloorRow);
        const bool keepsRules = census.springOffRamp == 0 &&  // red + blue = 1 on every spring
                                (scene.hasSlab || census.reddishAbove == 0) &&
                                (scene.hasAlignment || census.axis == 0);
        if (!keepsRules && broken.empty()) broken = e2e::Describe(census);
        return census.reddish > 50000 &&                     // the floor fills the lower third
               census.bluish > 20 &&                         // rigid bodies are bluish
               census.spring > 20 &&                         // spring lines have green 0
               (!scene.hasSlab || census.reddishAbove > 50);  // the slab is reddish too
    });
    EXPECT_EQ(broken, "") << "a spring off the blue-red ramp, a reddish body above the floor "
                             "without a slab, or an axis line without alignment";
    ASSERT_TRUE(shown) << "last picture: " << e2e::Describe(census);

    e2e::Image later;
    const bool moved = e2e::WaitUntil(kSceneWait, [&] {
        later = session_->Grab();
        return e2e::DifferingPixels(first, later) > 100;
    });
    EXPECT_TRUE(moved) << "the scene did not move between two pictures";
}

TEST_P(ProgramTest, PDropsSpheresThatFallIntoView) {
    const e2e::Census before = e2e::TakeCensus(FirstDrawnFrame(), kAboveFloorRow);
    session_->Press({"p"});
    // 195 to 199 spheres of diameter 1.5 (about 18 pixels across) fall from 20 to 120 units
    // up through the view onto the floor.
    e2e::Census after;
    const bool filled = e2e::WaitUntil(kSceneWait, [&] {
        after = e2e::TakeCensus(session_->Grab(), kAboveFloorRow);
        return RigidBodyPixels(after) > RigidBodyPixels(before) + 20000;
    });
    EXPECT_TRUE(filled) << "before: " << e2e::Describe(before) << "\nafter: " << e2e::Describe(after);
}

TEST_P(ProgramTest, WMovesTheEyeForward) {
    const int before = e2e::FloorEdgeRow(FirstDrawnFrame());
    ASSERT_GT(before, kAboveFloorRow);
    // Each 'w' takes the eye one unit closer; from 130 units away the floor's far edge drops
    // by about 1.1 rows per unit, so ten presses move it down by about 12 rows.
    session_->Press(std::vector<std::string>(10, "w"));
    int after = before;
    const bool moved = e2e::WaitUntil(kSceneWait, [&] {
        after = e2e::FloorEdgeRow(session_->Grab());
        return after >= before + 8;
    });
    EXPECT_TRUE(moved) << "floor edge at row " << before << ", after ten 'w' at row " << after;
    EXPECT_LE(after, before + 16) << "ten 'w' moved the eye more than ten units";
}

// After a full world (the spheres of 'p') and a camera key's extra frame; in the sanitized
// build the exit code is also LeakSanitizer's verdict on the world's destruction at exit.
TEST_P(ProgramTest, EscEndsTheProgramWithExitCodeZero) {
    FirstDrawnFrame();
    session_->Press({"p", "a"});
    SleepForSomeFrames();
    session_->Press({"Escape"});
    expectRunning_ = false;
    const std::optional<e2e::ExitStatus> status = session_->Program().WaitExit(kSceneWait);
    ASSERT_TRUE(status.has_value()) << "still running after Esc";
    EXPECT_TRUE(status->exited) << e2e::Describe(*status);
    EXPECT_EQ(status->code, 0) << e2e::Describe(*status) << "; stderr:\n" << session_->Stderr();
}

TEST_P(ProgramTest, ClosingTheWindowEndsTheProgramWithExitCodeZero) {
    FirstDrawnFrame();
    session_->Client().RequestClose(session_->Window());
    expectRunning_ = false;
    const std::optional<e2e::ExitStatus> status = session_->Program().WaitExit(kSceneWait);
    ASSERT_TRUE(status.has_value()) << "still running after the window was closed";
    EXPECT_TRUE(status->exited) << e2e::Describe(*status);
    EXPECT_EQ(status->code, 0) << e2e::Describe(*status) << "; stderr:\n" << session_->Stderr();
}

std::string SceneName(const ::testing::TestParamInfo<SceneCase>& info) {
    std::string name = info.param.scene;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::ValuesIn(kScenes), SceneName);

}  // namespace
