#include "bench_util.h"

#include "scene/random.h"

std::vector<PhysVec> DropPositions(uint32_t seed, int count) {
    // The scene's constants, rounded to float as the scene rounds them; each coordinate is
    // formed in double and rounded once.
    const double inverseMax = static_cast<double>(1.0f / 32767.0f);
    const double heightPerDraw = static_cast<double>(100.0f / 32767.0f);
    SeedRandom(seed);
    std::vector<PhysVec> out;
    for (int i = 0; i < count; ++i) {
        const int r1 = DrawRandom();
        const int r2 = DrawRandom();
        const int r3 = DrawRandom();
        const float z = static_cast<float>((r1 * inverseMax - 0.5) * 15.0);
        const float y = static_cast<float>(r2 * heightPerDraw + 20.0);
        const float x = static_cast<float>((r3 * inverseMax - 0.5) * 35.0);
        out.push_back(PhysVec{x, y, z, 0.0f});
    }
    return out;
}

WorldSizes SceneSizes(int32_t rigid, int32_t kinematic) {
    const int32_t n = rigid + kinematic;
    return WorldSizes{rigid, kinematic, 0, 50, n * (n - 1) / 2, n, 100, 100, 2000, 100, 200, -1};
}
