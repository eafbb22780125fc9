// Start-up input, on the real programs: what GLUT refuses ends the program with GLUT's own
// message and a non-zero exit code, never a signal or a core dump; what GLUT does not know
// is left alone and the program runs as usual.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <tuple>
#include <vector>

#include "e2e_paths.h"
#include "harness.h"

namespace {

// Both suites below draw their programs from this list. The refusal suite pairs each name with
// each entry of kRefused, giving 5 x 3 = 15 tests, and the unknown-option suite runs once per
// name. Each name is also the key looked up in e2e::kProgramPaths.
const std::string kScenes[] = {"cube-pendulum", "stiff-cube-pendulum", "spring-legged-plate",
                               "two-plates-one-spring", "two-plates-four-springs"};

// A display number with no server: no socket file, no lock file, no abstract socket.
std::string MissingDisplay() {
    // Abstract sockets have no file for stat to find, so the kernel's socket list is searched as
    // well.
    const std::string sockets = e2e::ReadFile("/proc/net/unix");
    for (int number = 990; number > 900; --number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        struct stat info;
        // Either file alone rules a number out, even one left behind by a server that has ended.
        if (stat(socket.c_str(), &info) == 0 || stat(lock.c_str(), &info) == 0) continue;
        // The newline ends the match at the end of the path; without it, X990 would also match an
        // entry for X9901.
        if (sockets.find(socket + "\n") != std::string::npos) continue;
        return ":" + std::to_string(number);
    }
    // Empty means that all 90 numbers are taken; the caller must check for it before using the
    // result.
    return "";
}

enum class DisplayVariable { Unset, Working };

struct RefusedCase {
    const char* name;
    DisplayVariable display;
    std::vector<std::string> args;  // "<missing>" stands for a display with no server
    const char* message;            // what freeglut says after "freeglut (<program>): "
};

const RefusedCase kRefused[] = {
    {"NoDisplayAtAll", DisplayVariable::Unset, {}, "failed to open display ''"},
    // -display wins over a working DISPLAY, so the program must not fall back to it.
    {"DisplayWithNoServer", DisplayVariable::Working, {"-display", "<missing>"},
     "failed to open display '<missing>'"},
    {"GeometryWithoutValue", DisplayVariable::Working, {"-geometry"},
     "-geometry parameter must be followed by window geometry settings"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedCase.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// Replaces every marker, so "failed to open display '<missing>'" becomes "failed to open display
// ':990'". The search restarts at the front each time, so the replacement must not itself contain
// the marker, or the loop would never end.
std::string Substitute(std::string text, const std::string& missing) {
    const std::string marker = "<missing>";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
        text.replace(at, marker.size(), missing);
    }
    return text;
}

class RefusedStartUp : public ::testing::TestWithParam<std::tuple<std::string, RefusedCase>> {};

TEST_P(RefusedStartUp, EndsWithGlutsMessageAndANonZeroCode) {
    const std::string program = e2e::kProgramPaths.at(std::get<0>(GetParam()));
    const RefusedCase& c = std::get<1>(GetParam());
    const std::string missing = MissingDisplay();
    ASSERT_NE(missing, "") << "every display number from 901 to 990 is taken";

    // Declared outside the branch so that the display outlives the child that connects to it.
    std::unique_ptr<e2e::VirtualDisplay> working;
    e2e::Child::Options run;
    run.argv = {program};
    for (const std::string& arg : c.args) run.argv.push_back(Substitute(arg, missing));
    if (c.display == DisplayVariable::Working) {
        working = std::make_unique<e2e::VirtualDisplay>();
        run.setEnv["DISPLAY"] = working->Name();
    } else {
        run.unsetEnv = {"DISPLAY"};
    }
    const e2e::TempFile stderrFile("refused-stderr");
    run.stderrPath = stderrFile.Path();

    // Outlives the inner block, at whose end the child is destroyed, before its stderr is read.
    std::optional<e2e::ExitStatus> status;
    {
        e2e::Child child(run);
        status = child.WaitExit(60.0);
    }
    const std::string stderrText = e2e::ReadFile(run.stderrPath);

    // An empty status means that the wait ran out; this must stop the test before the lines below
    // dereference it.
    ASSERT_TRUE(status.has_value()) << "still running; stderr:\n" << stderrText;
    EXPECT_FALSE(status->signalled) << e2e::Describe(*status) << "\n" << stderrText;
    EXPECT_FALSE(status->coreDumped);
    EXPECT_TRUE(status->exited);
    EXPECT_NE(status->code, 0) << stderrText;
    // The name in parentheses is the path passed as argv[0], not the scene's name.
    const std::string expected = "freeglut (" + program + "): " + Substitute(c.message, missing) + "\n";
    EXPECT_NE(stderrText.find(expected), std::string::npos)
        << "expected: " << expected << "stderr:\n" << stderrText;
    EXPECT_EQ(e2e::SanitizerReport(stderrText), "");
}

// GoogleTest allows no hyphens in parameter names, and the names must be unique, so case and scene
// are joined: "NoDisplayAtAll_cube_pendulum".
std::string RefusedName(const ::testing::TestParamInfo<RefusedStartUp::ParamType>& info) {
    std::string name = std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param);
    for (char& ch : name) {
        if (ch == '-') ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, RefusedStartUp,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kRefused)),
                         RefusedName);

class UnknownOption : public ::testing::TestWithParam<std::string> {};

// GLUT leaves options it does not know in argv; the program has none of its own and ignores them.
TEST_P(UnknownOption, IsLeftAloneAndTheProgramRunsAsUsual) {
    e2e::ProgramSession::Options options;
    options.program = e2e::kProgramPaths.at(GetParam());
    options.args = {"--foo", "bar"};
    e2e::ProgramSession session(options);

    int width = 0, height = 0;
    ASSERT_TRUE(session.Client().Size(session.Window(), &width, &height));
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 700);

    // Keeps the picture that ended the wait, as the baseline for the movement check.
    e2e::Image first;
    ASSERT_TRUE(e2e::WaitUntil(60.0, [&] {
        first = session.Grab();
        return e2e::TakeCensus(first, 0).reddish > 0;
    })) << "nothing drawn; stderr:\n" << session.Stderr();
    // Each poll compares a new picture with the same first one, so slow movement can add up to
    // more than 100 pixels.
    EXPECT_TRUE(e2e::WaitUntil(60.0, [&] { return e2e::DifferingPixels(first, session.Grab()) > 100; }))
        << "the scene does not move";

    session.Press({"Escape"});
    const std::optional<e2e::ExitStatus> status = session.Program().WaitExit(60.0);
    ASSERT_TRUE(status.has_value()) << "still running after Esc";
    // The code counts only together with a normal exit, so both are tested at once.
    EXPECT_TRUE(status->exited && status->code == 0) << e2e::Describe(*status) << "\n" << session.Stderr();
    EXPECT_EQ(e2e::SanitizerReport(session.Stderr()), "");
}

std::string SceneName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& ch : name) {
        if (ch == '-') ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, UnknownOption, ::testing::ValuesIn(kScenes), SceneName);

}  // namespace
