// What the kit benchmarks share: where key 'p' drops its spheres, a timer over windows
// of steps, and the statistics of repeated runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "kit/phys_kit.h"

// Key 'p''s drop: for each sphere three draws of the scene's generator, in the order z, y,
// x, from a generator seeded with `seed`. The same formula as the scene's, so that a plain
// world gets the spheres where the layer's scene puts them.
std::vector<PhysVec> DropPositions(uint32_t seed, int count);

// The capacities PhysicsScene::CreateWorld asks for, for r rigid and k kinematic bodies.
WorldSizes SceneSizes(int32_t rigid, int32_t kinematic);

// Sums the time of the steps that fall into each window [first, last) of step indices.
class WindowTimer {
public:
    struct Window {
        int first, last;
    };
    explicit WindowTimer(std::vector<Window> windows)
        : windows_(std::move(windows)), seconds_(windows_.size(), 0.0) {}

    template <class StepFn>
    void Run(int steps, StepFn step) {
        for (int i = 0; i < steps; ++i) {
            const auto start = std::chrono::steady_clock::now();
            step();
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (size_t w = 0; w < windows_.size(); ++w)
                if (i >= windows_[w].first && i < windows_[w].last) seconds_[w] += s;
        }
    }
    // Mean seconds per step of window w.
    double PerStep(size_t w) const {
        return seconds_[w] / static_cast<double>(windows_[w].last - windows_[w].first);
    }

private:
    std::vector<Window> windows_;
    std::vector<double> seconds_;
};

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
