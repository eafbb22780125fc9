// A storm of keys through the shell's keyboard callback, built once per scene: every byte,
// then a long seeded stream of camera keys, scene keys and their upper-case forms, then a
// long run of frames. The drawing is counted, not kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "kit/phys_kit_views.h"
#include "recorder/gl_recorder.h"
#include "support/scene_expectations.h"

namespace {

using glrec::Fn;

// Lower case only. IsCameraKey is false for 'W', so the frame count checked below also requires
// that upper-case forms draw no frame.
const std::string kCameraKeys = "wsadxynmvcrf";
const std::string kSceneKeys = "piok";

bool IsCameraKey(unsigned char key) { return kCameraKeys.find(char(key)) != std::string::npos; }

// Folds one vector into a running maximum of absolute components; the result is only printed, not
// checked.
float Largest(float worst, const PhysVec& v) {
    return std::max({worst, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

TEST(KeyStorm, EveryByteThenASeededStreamThenFramesStaysFiniteAndFillsTheTable) {
    // The start comes before both resets, so the calls it makes itself do not enter the counts.
    drawtest::StartLikeMain();
    glrec::ResetState();
    glrec::Reset(glrec::Mode::kCount);

    // Every byte but Esc.
    uint64_t cameraKeys = 0;
    for (int key = 0; key < 256; ++key) {
        if (key == 27) continue;
        cameraKeys += IsCameraKey(static_cast<unsigned char>(key));
        OnKeyboard(static_cast<unsigned char>(key), 0, 0);
    }

    // The seeded stream.
    std::string alphabet = kCameraKeys + kSceneKeys;
    // Loops over a fresh concatenation, not over alphabet, which grows meanwhile. The result has
    // 16 lower-case and 16 upper-case characters, so 'p' is expected about 100000 / 32 = 3125
    // times.
    for (char c : kCameraKeys + kSceneKeys) alphabet += char(std::toupper(c));
    std::mt19937 random(0x5eed);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    int presses = 0;
    for (int i = 0; i < 100000; ++i) {
        const unsigned char key = static_cast<unsigned char>(alphabet[pick(random)]);
        cameraKeys += IsCameraKey(key);
        // Counts the stream's presses only; the 'p' of the every-byte pass is not included.
        presses += key == 'p';
        OnKeyboard(key, 0, 0);
    }
    ASSERT_GE(presses, 800) << "the stream must press 'p' often enough to fill the table";
    EXPECT_EQ(glrec::CountOf(Fn::glutSwapBuffers), cameraKeys) << "one frame per camera key";
    EXPECT_EQ(glrec::CountOf(Fn::glutLeaveMainLoop), 0u);
    EXPECT_TRUE(drawtest::AllFinite(g_scene, g_camera));

    EXPECT_EQ(g_scene.rigidCount, 1000);
    EXPECT_EQ(RigidBodiesUsed(g_scene.world), 200);
    // One more press on the full table: both counts must stay as they are.
    OnKeyboard('p', 0, 0);
    EXPECT_EQ(g_scene.rigidCount, 1000) << "a full table takes nothing more";
    EXPECT_EQ(RigidBodiesUsed(g_scene.world), 200);

    float worstPosition = 0.0f, worstSpeed = 0.0f;
    for (int frame = 0; frame < 50000; ++frame) {
        OnDisplay();
        // Looks at frames 999, 1999 and so on, 50 times in all, which keeps the scan of the whole
        // table from dominating the run.
        if (frame % 1000 == 999) {
            ASSERT_TRUE(drawtest::AllFinite(g_scene, g_camera)) << "after frame " << frame;
            for (int32_t i = 0; i < g_scene.rigidCapacity; ++i) {
                worstPosition = Largest(worstPosition, GetPosition(g_scene.rigidBodies[i]));
                worstSpeed = Largest(worstSpeed, GetVelocity(g_scene.rigidBodies[i]));
            }
        }
    }
    EXPECT_TRUE(drawtest::AllFinite(g_scene, g_camera));
    // The counters have run since ResetState, so these three cover every frame drawn by the keys
    // and by the loop.
    EXPECT_EQ(glrec::MatrixDepth(), 0);
    EXPECT_EQ(glrec::UnlitSolids(), 0u);
    EXPECT_EQ(glrec::BadQuadricUses(), 0u);
    std::printf("%s: %d presses of 'p', %llu camera frames, largest coordinate %g, largest "
                "velocity component %g\n",
                PLOVENT_SCENE_NAME, presses, static_cast<unsigned long long>(cameraKeys),
                worstPosition, worstSpeed);
    // Has to come last, since the checks and the printout above still read the scene.
    drawtest::ReleaseScene(g_scene);
}

}  // namespace
