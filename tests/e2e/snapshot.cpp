// Takes a picture of a real program on its own Xvfb, for docs/:
//   plovent-e2e-snapshot <program> <frame_probe.so> <out.png> <frame> [<at frame> <key>]...
// Runs the program with the frame probe preloaded, presses each key once the program has
// drawn the frame given with it, and saves the window once it has drawn <frame> frames; the
// probe stops the program there, so the picture is of exactly that frame.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"

namespace {
struct KeyAt {
    long frame;
    std::string key;
};

bool Reached(const std::string& report, long frame) {
    return e2e::ReadProbeReport(report).Reached(frame);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 5) % 2 != 0) {
        std::fprintf(stderr, "usage: %s <program> <probe.so> <out.png> <frame> [<at frame> <key>]...\n",
                     argv[0]);
        return 2;
    }
    const std::string program = argv[1], probe = argv[2], out = argv[3];
    const long shotFrame = std::atol(argv[4]);
    std::vector<KeyAt> keys;
    std::string milestones = std::to_string(shotFrame);
    for (int i = 5; i < argc; i += 2) {
        keys.push_back({std::atol(argv[i]), argv[i + 1]});
        milestones += "," + std::to_string(keys.back().frame);
    }

    try {
        const e2e::TempFile reportFile("snapshot-report");
        const std::string& report = reportFile.Path();
        e2e::ProgramSession::Options options;
        options.program = program;
        options.env = {{"LD_PRELOAD", probe},
                       {"PLOVENT_PROBE_REPORT", report},
                       {"PLOVENT_PROBE_FRAMES", milestones},
                       {"PLOVENT_PROBE_STOP_AT", std::to_string(shotFrame)}};
        e2e::ProgramSession session(options);
        for (const KeyAt& key : keys) {
            if (!e2e::WaitUntil(120.0, [&] { return Reached(report, key.frame); })) {
                throw std::runtime_error("the program did not reach frame " + std::to_string(key.frame));
            }
            session.Press({key.key});
        }
        if (!e2e::WaitUntil(120.0, [&] { return Reached(report, shotFrame); })) {
            throw std::runtime_error("the program did not reach frame " + std::to_string(shotFrame));
        }
        e2e::WritePng(session.Grab(), out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
