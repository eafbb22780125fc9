// The scene keys on a scene built here (the five set-ups have their own test): where 'p'
// puts its spheres for given draws, what each sphere is, when 'p' stops, and that every
// other key leaves the scene alone. And the random generator that 'p' draws from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "scene/random.h"
#include "scene_support.h"

namespace {

// The generator's law, for predicting draws: state = state * 214013 + 2531011 (mod 2^32).
constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

int Draw(uint32_t& state) {
    state = state * kMultiplier + kIncrement;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

// The state one draw earlier: the multiplier is odd, so the step can be undone.
uint32_t Previous(uint32_t state) {
    uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
    return (state - kIncrement) * inverse;
}

// A seed whose draws number `first` and `first + 1` (0-based) yield the given values; a
// value of -1 means "any". Found by search over the states whose draw yields the first value.
uint32_t SeedFor(int first, int valueA, int valueB = -1) {
    for (uint32_t low = 0; low < (1u << 17); ++low) {
        // bits 0-15 and 31 are free; bits 16-30 are the draw
        const uint32_t state =
            (low & 0xFFFFu) | (static_cast<uint32_t>(valueA) << 16) | ((low >> 16) << 31);
        uint32_t next = state;
        if (valueB >= 0 && Draw(next) != valueB) continue;
        uint32_t seed = state;
        for (int i = 0; i <= first; ++i) seed = Previous(seed);
        return seed;
    }
    ADD_FAILURE() << "no seed gives draws " << valueA << ", " << valueB;
    return 0;
}

// A sphere's place from its three draws r1, r2, r3: z, y, x, each formed in double from the
// float constants and rounded once.
PhysVec SpherePlace(int r1, int r2, int r3) {
    const double inv = static_cast<double>(1.0f / 32767.0f);
    const double height = static_cast<double>(100.0f / 32767.0f);
    const float z = static_cast<float>((r1 * inv - 0.5) * 15.0);
    const float y = static_cast<float>(r2 * height + 20.0);
    const float x = static_cast<float>((r3 * inv - 0.5) * 35.0);
    return V(x, y, z);
}

TEST(RandomGenerator, YieldsTheLinearCongruentialSequenceFromItsSeed) {
    SeedRandom(1);
    EXPECT_EQ(DrawRandom(), 41);
    EXPECT_EQ(DrawRandom(), 18467);
    EXPECT_EQ(DrawRandom(), 6334);
    EXPECT_EQ(DrawRandom(), 26500);
    SeedRandom(0);
    EXPECT_EQ(DrawRandom(), 38);
    EXPECT_EQ(DrawRandom(), 7719);
    EXPECT_EQ(DrawRandom(), 21238);

    // Large seeds wrap modulo 2^32, and every draw stays within 0 to 32767.
    for (uint32_t seed : {0xFFFFFFFFu, 0x80000000u, 123456789u}) {
        SeedRandom(seed);
        uint32_t state = seed;
        for (int i = 0; i < 1000; ++i) {
            const int got = DrawRandom();
            ASSERT_EQ(got, Draw(state)) << "seed " << seed << " draw " << i;
            ASSERT_GE(got, 0);
            ASSERT_LE(got, 32767);
        }
    }
}

TEST(RandomGenerator, SearchedSeedsGiveTheWantedDraws) {
    // The seeds the sphere tests rely on.
    uint32_t state = SeedFor(0, 0, 32767);
    EXPECT_EQ(Draw(state), 0);
    EXPECT_EQ(Draw(state), 32767);
    state = SeedFor(2, 16383);
    Draw(state);
    Draw(state);
    EXPECT_EQ(Draw(state), 16383);
}

// A scene made here: the world every set-up makes, and `bodies` rigid boxes.
ScenePtr SceneWithBodies(int bodies) {
    ScenePtr scene = MakeSceneWithWorld();
    for (int i = 0; i < bodies; ++i) {
        const PhysRigidBody body = scene->CreateRigidBody();
        MakeBox(AddGeometry(body), 1.0f, 1.0f, 1.0f);
        RefreshBounds(body);
        const PhysVec place = V(60.0f + 2.0f * i, 0.0f, 0.0f);  // out of the spheres' way
        SetPosition(body, &place);
    }
    return scene;
}

struct DrawCase {
    const char* name;
    int firstDraw;  // 0-based index of the first controlled draw of sphere 0
    int valueA;
    int valueB;
    PhysVec expected;  // only the coordinates the controlled draws decide are compared
    bool checkX, checkY, checkZ;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class SphereDraws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(SphereDraws, TheFirstDrawDecidesZTheSecondYTheThirdX) {
    const DrawCase& c = GetParam();
    ScenePtr scene = SceneWithBodies(1);
    SeedRandom(SeedFor(c.firstDraw, c.valueA, c.valueB));
    scene->OnKey('p');
    const PhysVec p = GetPosition(scene->rigidBodies[1]);
    if (c.checkX) {
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
    }
    if (c.checkY) {
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    if (c.checkZ) {
        EXPECT_FLOAT_EQ(p.z, c.expected.z);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EndsOfTheRanges, SphereDraws,
    ::testing::Values(
        DrawCase{"ZeroThenTopGiveNearZAndTopY", 0, 0, 32767, V(0, 120, -7.5f), false, true, true},
        DrawCase{"TopThenZeroGiveFarZAndBottomY", 0, 32767, 0, V(0, 20, 7.5f), false, true, true},
        DrawCase{"ThirdZeroGivesLeftX", 2, 0, -1, V(-17.5f, 0, 0), true, false, false},
        DrawCase{"ThirdTopGivesRightX", 2, 32767, -1, V(17.5f, 0, 0), true, false, false},
        // (16383 / 32767 - 0.5) 35: just below zero
        DrawCase{"ThirdMiddleGivesJustBelowZero", 2, 16383, -1, V(-0.00053409021f, 0, 0), true,
                 false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SphereKey, EverySphereIsPlacedFromItsOwnThreeDrawsAndStartsAsASmallRestingBall) {
    ScenePtr scene = SceneWithBodies(3);
    const uint32_t seed = 20240611u;
    SeedRandom(seed);
    scene->OnKey('p');
    ASSERT_EQ(scene->rigidCount, 201);
    EXPECT_EQ(scene->rigidBodies[200], nullptr);

    uint32_t state = seed;
    for (int slot = 3; slot < 200; ++slot) {
        SCOPED_TRACE(slot);
        const PhysRigidBody sphere = scene->rigidBodies[slot];
        ASSERT_NE(sphere, nullptr);
        const int r1 = Draw(state), r2 = Draw(state), r3 = Draw(state);
        const PhysVec expected = SpherePlace(r1, r2, r3);
        const PhysVec p = GetPosition(sphere);
        // Exact: a coordinate formed in float instead of double differs in the last bit
        // for about half of all draws.
        ASSERT_EQ(p.x, expected.x);
        ASSERT_EQ(p.y, expected.y);
        ASSERT_EQ(p.z, expected.z);
        ASSERT_GE(p.x, -17.5f);
        ASSERT_LE(p.x, 17.5f);
        ASSERT_GE(p.y, 20.0f);
        ASSERT_LE(p.y, 120.0f);
        ASSERT_GE(p.z, -7.5f);
        ASSERT_LE(p.z, 7.5f);
        ASSERT_EQ(GetMass(sphere), 0.001f);
        ASSERT_EQ(GeometryCount(sphere), 1);
        RewindGeometries(sphere);
        float diameter = 0.0f;
        ASSERT_EQ(SphereDiameter(NextGeometry(sphere), &diameter), 1);
        ASSERT_EQ(diameter, 1.5f);
        ASSERT_VEC_NEAR(GetVelocity(sphere), V(0, 0, 0), 0.0f);
        ASSERT_VEC_NEAR(GetAngularVelocity(sphere), V(0, 0, 0), 0.0f);
        const PhysRotation r = GetRotation(sphere);
        ASSERT_VEC_NEAR(r.col[0], V(1, 0, 0), 0.0f);
        ASSERT_VEC_NEAR(r.col[1], V(0, 1, 0), 0.0f);
        ASSERT_VEC_NEAR(r.col[2], V(0, 0, 1), 0.0f);
    }
    // The press drew exactly three numbers per sphere and none for the refusal.
    EXPECT_EQ(DrawRandom(), Draw(state));
}

TEST(SphereKey, SpheresKeepTheKitsUnitInertia) {
    // No inertia is set: an angular impulse L turns a sphere at L, whatever its mass.
    ScenePtr scene = SceneWithBodies(1);
    SeedRandom(5);
    scene->OnKey('p');
    const PhysRigidBody sphere = scene->rigidBodies[1];
    AddAngularMomentum(sphere, V(0.0f, 0.0f, 0.25f));
    EXPECT_VEC_NEAR(GetAngularVelocity(sphere), V(0.0f, 0.0f, 0.25f), 1e-7f);
}

TEST(SphereKey, LaterPressesStoreOneNullEachAndAFullTableMakesPInert) {
    ScenePtr scene = SceneWithBodies(5);
    SeedRandom(77);
    scene->OnKey('p');
    EXPECT_EQ(scene->rigidCount, 201);
    EXPECT_NE(scene->rigidBodies[199], nullptr);
    EXPECT_EQ(scene->rigidBodies[200], nullptr);
    EXPECT_EQ(RigidBodiesUsed(scene->world), 200);

    SeedRandom(78);
    scene->OnKey('p');
    EXPECT_EQ(scene->rigidCount, 202);
    EXPECT_EQ(scene->rigidBodies[201], nullptr);
    uint32_t state = 78;
    EXPECT_EQ(DrawRandom(), Draw(state)) << "a refused press draws nothing";

    for (int press = 0; press < 798; ++press) scene->OnKey('p');
    EXPECT_EQ(scene->rigidCount, PhysicsScene::kTableSize);
    for (int slot = 200; slot < PhysicsScene::kTableSize; ++slot)
        ASSERT_EQ(scene->rigidBodies[slot], nullptr) << slot;

    SeedRandom(79);
    for (int press = 0; press < 5; ++press) scene->OnKey('p');
    EXPECT_EQ(scene->rigidCount, PhysicsScene::kTableSize);
    EXPECT_EQ(RigidBodiesUsed(scene->world), 200);
    state = 79;
    EXPECT_EQ(DrawRandom(), Draw(state));
}

TEST(SceneKeys, EveryOtherKeyLeavesTheSceneAlone) {
    ScenePtr scene = SceneWithBodies(2);
    const PhysRigidBody first = scene->rigidBodies[0];
    AddVelocity(first, V(0.25f, -0.5f, 1.0f));
    AddAngularMomentum(first, V(0.0f, 0.5f, 0.0f));
    const PhysVec velocity = GetVelocity(first);
    const PhysVec spin = GetAngularVelocity(first);
    const PhysVec place = GetPosition(first);
    SeedRandom(4242);

    for (int key = 0; key < 256; ++key) {
        if (key == 'p' || key == 'i' || key == 'o' || key == 'k') continue;
        scene->OnKey(static_cast<unsigned char>(key));
        ASSERT_EQ(scene->rigidCount, 2) << "key " << key;
        ASSERT_VEC_NEAR(GetVelocity(first), velocity, 0.0f) << "key " << key;
        ASSERT_VEC_NEAR(GetAngularVelocity(first), spin, 0.0f) << "key " << key;
        ASSERT_VEC_NEAR(GetPosition(first), place, 0.0f) << "key " << key;
        ASSERT_VEC_NEAR(GetVelocity(scene->rigidBodies[1]), V(0, 0, 0), 0.0f) << "key " << key;
    }
    uint32_t state = 4242;
    EXPECT_EQ(DrawRandom(), Draw(state));
}

struct PushCase {
    unsigned char key;
    PhysVec impulse;
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << "key " << c.key; }

class PushKeys : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushKeys, ChangeOnlyTheFirstBodysVelocityByTheImpulseOverItsMass) {
    // A body of mass 0.25 turning about y: the push adds J / 0.25 and leaves the spin.
    ScenePtr scene = SceneWithBodies(2);
    const PhysRigidBody first = scene->rigidBodies[0];
    SetMass(first, 0.25f);
    AddAngularMomentum(first, V(0.0f, 0.3f, 0.0f));
    AddVelocity(first, V(0.5f, 0.0f, 0.0f));
    const PhysVec spin = GetAngularVelocity(first);
    scene->OnKey(GetParam().key);
    EXPECT_VEC_NEAR(GetVelocity(first), V(0.5f, 0.0f, 0.0f) + 4.0f * GetParam().impulse, 1e-5f);
    EXPECT_VEC_NEAR(GetAngularVelocity(first), spin, 1e-7f);
    EXPECT_VEC_NEAR(GetVelocity(scene->rigidBodies[1]), V(0, 0, 0), 0.0f);
    EXPECT_EQ(scene->rigidCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Impulses, PushKeys,
                         ::testing::Values(PushCase{'i', V(-1, 0, 0)}, PushCase{'o', V(1, 0, 0)},
                                           PushCase{'k', V(0, 5, 0)}),
                         [](const auto& info) { return std::string(1, info.param.key); });

}  // namespace
