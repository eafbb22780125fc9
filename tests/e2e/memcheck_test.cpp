// One real program under valgrind's memcheck on a private Xvfb: a few hundred frames, key
// 'p', a few camera keys, Esc. No invalid read or write and no definite leak but those of
// Mesa's driver listed in valgrind.supp; valgrind's exit code says so (99 on any error).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "e2e_paths.h"
#include "harness.h"

namespace {

// The pendulum with the bending spring: a rigid and a kinematic end, both axis terms of the
// force law, and after 'p' a full world of 200 rigid bodies destroyed at exit.
constexpr const char* kScene = "stiff-cube-pendulum";
constexpr double kFrameWait = 600.0;  // a frame takes about 0.3 s under memcheck

bool Reached(const std::string& report, long frame) {
    return e2e::ReadProbeReport(report).Reached(frame);
}

TEST(Memcheck, RealProgramWithSpheresAndCameraKeysEndsClean) {
    const e2e::TempFile reportFile("memcheck-probe");
    const std::string& report = reportFile.Path();
    const e2e::TempFile logFile("memcheck-log");
    const std::string& log = logFile.Path();
    e2e::ProgramSession::Options options;
    options.program = e2e::kProgramPaths.at(kScene);
    options.wrapper = {"valgrind",
                       "--tool=memcheck",
                       "--leak-check=full",
                       "--show-leak-kinds=definite",
                       "--errors-for-leak-kinds=definite",
                       "--keep-debuginfo=yes",
                       "--num-callers=40",
                       "--error-exitcode=99",
                       std::string("--suppressions=") + e2e::kValgrindSuppressions,
                       "--log-file=" + log};
    options.env = {{"LD_PRELOAD", e2e::kFrameProbePath},
                   {"PLOVENT_PROBE_REPORT", report},
                   {"PLOVENT_PROBE_FRAMES", "100,200,300"}};
    options.windowSeconds = kFrameWait;
    e2e::ProgramSession session(options);

    ASSERT_TRUE(e2e::WaitUntil(kFrameWait, [&] { return Reached(report, 100); })) << e2e::ReadFile(log);
    session.Press({"p"});
    ASSERT_TRUE(e2e::WaitUntil(kFrameWait, [&] { return Reached(report, 200); })) << e2e::ReadFile(log);
    session.Press({"w", "a", "x", "n", "v", "r", "s", "d"});
    ASSERT_TRUE(e2e::WaitUntil(kFrameWait, [&] { return Reached(report, 300); })) << e2e::ReadFile(log);
    session.Press({"Escape"});
    const std::optional<e2e::ExitStatus> status = session.Program().WaitExit(kFrameWait);
    ASSERT_TRUE(status.has_value()) << "still running after Esc";

    const std::string text = e2e::ReadFile(log);
    const e2e::ProbeReport keys = e2e::ReadProbeReport(report);
    EXPECT_EQ(keys.keys.size(), 10u) << "'p', eight camera keys and Esc reach the program";
    EXPECT_TRUE(status->exited) << e2e::Describe(*status);
    EXPECT_EQ(status->code, 0) << "99 is memcheck's verdict on errors:\n" << text;
    EXPECT_EQ(text.find("Invalid read"), std::string::npos) << text;
    EXPECT_EQ(text.find("Invalid write"), std::string::npos) << text;
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(text, summary, std::regex("ERROR SUMMARY: (\\d+) errors"))) << text;
    EXPECT_EQ(summary[1], "0") << text;
    // What the suppressions took, for the record.
    std::smatch suppressed;
    if (std::regex_search(text, suppressed, std::regex("suppressed: [0-9,]+ bytes in [0-9,]+ blocks"))) {
        std::printf("memcheck, %s: leaks %s (Mesa's driver)\n", kScene, suppressed.str().c_str());
    }
}

}  // namespace
