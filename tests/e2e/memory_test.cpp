// Resident memory of each real program stays flat: 20,000 frames on a private Xvfb with 'p'
// pressed at once, VmRSS read by the frame probe after frame 2,000 and after frame 20,000.
// By frame 2,000 (40 s of scene time) the spheres have fallen and the kit, Bullet and Mesa
// have made what they need; from there on nothing may grow with the frames.
//
// glibc's malloc raises its mmap threshold each time a mapped block is freed and then keeps
// freed memory on its heap. Mesa reallocates a buffer of about 1 MiB now and then, so with
// the default settings the resident set flips between two levels 1 MiB apart while what the
// program holds stays flat. The program therefore runs with both thresholds fixed at glibc's
// starting value of 128 KiB: freed memory goes back to the system and the resident set
// follows what is held. The program itself is not changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e_paths.h"
#include "harness.h"

namespace {

const std::string kScenes[] = {"cube-pendulum", "stiff-cube-pendulum", "spring-legged-plate",
                               "two-plates-one-spring", "two-plates-four-springs"};

constexpr long kSettledFrame = 2000;
constexpr long kLastFrame = 20000;
constexpr long kAllowedGrowthKib = 1024;
constexpr double kRunWait = 900.0;  // 20,000 frames of 200 spheres, several programs at once

class FlatMemory : public ::testing::TestWithParam<std::string> {};

TEST_P(FlatMemory, ResidentSetStaysWithinOneMebibyteFromFrame2000To20000) {
    const e2e::TempFile reportFile("memory-probe");
    const std::string& report = reportFile.Path();
    e2e::ProgramSession::Options options;
    options.program = e2e::kProgramPaths.at(GetParam());
    options.env = {{"LD_PRELOAD", e2e::kFrameProbePath},
                   {"PLOVENT_PROBE_REPORT", report},
                   {"PLOVENT_PROBE_FRAMES", std::to_string(kSettledFrame) + "," + std::to_string(kLastFrame)},
                   {"GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=131072:glibc.malloc.trim_threshold=131072"}};
    e2e::ProgramSession session(options);
    session.Press({"p"});

    e2e::ProbeReport probe;
    const bool finished = e2e::WaitUntil(kRunWait, [&] {
        probe = e2e::ReadProbeReport(report);
        return probe.Reached(kLastFrame) || !session.Program().Running();
    });
    ASSERT_TRUE(finished) << "frame " << kLastFrame << " not reached";
    ASSERT_TRUE(session.Program().Running()) << "the program ended; stderr:\n" << session.Stderr();
    ASSERT_EQ(probe.keys.size(), 1u);
    EXPECT_EQ(probe.keys[0].first, 'p');
    ASSERT_LT(probe.keys[0].second, kSettledFrame) << "'p' came too late to be measured";
    ASSERT_TRUE(probe.Reached(kSettledFrame));

    const e2e::MemorySample& settled = probe.frames.at(kSettledFrame);
    const e2e::MemorySample& last = probe.frames.at(kLastFrame);
    std::printf("%s ('p' at frame %ld), KiB at frame %ld -> %ld: VmRSS %ld -> %ld (anon %ld -> %ld, "
                "file %ld -> %ld, shmem %ld -> %ld), malloc in use %ld -> %ld\n",
                GetParam().c_str(), probe.keys[0].second, kSettledFrame, kLastFrame, settled.residentKib,
                last.residentKib, settled.anonKib, last.anonKib, settled.fileKib, last.fileKib,
                settled.shmemKib, last.shmemKib, settled.heapKib, last.heapKib);
    EXPECT_GT(settled.residentKib, 0);
    EXPECT_LT(std::labs(last.residentKib - settled.residentKib), kAllowedGrowthKib);
    EXPECT_LT(std::labs(last.heapKib - settled.heapKib), kAllowedGrowthKib);

    session.Press({"Escape"});
    const std::optional<e2e::ExitStatus> status = session.Program().WaitExit(60.0);
    ASSERT_TRUE(status.has_value()) << "still running after Esc";
    EXPECT_TRUE(status->exited && status->code == 0) << e2e::Describe(*status);
}

std::string SceneName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& ch : name) {
        if (ch == '-') ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, FlatMemory, ::testing::ValuesIn(kScenes), SceneName);

}  // namespace
