// One program's scene drawn through the shell, built once per scene: its bodies and springs
// as the set-up made them, the spheres of key 'p', every key byte, and Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recorder/gl_recorder.h"
#include "scene/spring_controller.h"
#include "support/scene_expectations.h"
#include "support/vec_expect.h"

namespace {

using glrec::Fn;
using Strings = std::vector<std::string>;

// The first-frame test compares these with whole Describe texts to tell which pass it is in, so a
// changed colour leaves its boxes in the wrong list or in none.
const std::string kRigidAmbient = "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, [0.5, 0.5, 0.8, 1])";
const std::string kKinematicAmbient = "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, [0.8, 0.5, 0.5, 1])";

class SceneFrames : public ::testing::Test {
protected:
    void SetUp() override {
        expected = drawtest::FindScene(PLOVENT_SCENE_NAME);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use expected
        // without a null check; TearDown still runs.
        ASSERT_NE(expected, nullptr) << "no expectations for " << PLOVENT_SCENE_NAME;
        drawtest::StartLikeMain();
        // Cleared only once the scene is built, so the counts in each test start with its own
        // first call.
        glrec::ResetState();
        glrec::Reset();
    }
    void TearDown() override { drawtest::ReleaseScene(g_scene); }

    const drawtest::SceneExpectation* expected = nullptr;
};

Strings Scales(const std::vector<drawtest::Size>& sizes) {
    // FloatText writes numbers as Describe does, so the strings can be compared directly; the
    // order of sizes must be the order of drawing.
    Strings out;
    for (const auto& s : sizes)
        out.push_back("glScalef(" + glrec::FloatText(s[0]) + ", " + glrec::FloatText(s[1]) + ", " +
                      glrec::FloatText(s[2]) + ")");
    return out;
}

// Bodies by pass: the boxes drawn under each ambient colour, at their full sizes.
TEST_F(SceneFrames, FirstFrameDrawsEveryBoxAtFullSizeUnderItsColour) {
    OnDisplay();
    Strings rigid, kinematic;
    // Null until the first ambient colour is seen: a box scaled before that joins neither list and
    // shows up as missing.
    Strings* pass = nullptr;
    int spheres = 0;
    for (const glrec::Call& c : glrec::Calls()) {
        const std::string text = glrec::Describe(c);
        if (text == kRigidAmbient) pass = &rigid;
        if (text == kKinematicAmbient) pass = &kinematic;
        if (c.fn == Fn::glScalef && pass) pass->push_back(text);
        if (c.fn == Fn::glutSolidSphere || c.fn == Fn::gluCylinder) ++spheres;
    }
    EXPECT_EQ(rigid, Scales(expected->rigidBoxes));
    EXPECT_EQ(kinematic, Scales(expected->kinematicBoxes));
    EXPECT_EQ(spheres, 0);
    // Counts cubes apart from their scales, so a cube drawn with no glScalef of its own is noticed
    // too.
    EXPECT_EQ(glrec::CountOf(Fn::glutSolidCube),
              expected->rigidBoxes.size() + expected->kinematicBoxes.size());
    EXPECT_EQ(glrec::UnlitSolids(), 0u);
    EXPECT_EQ(glrec::MatrixDepth(), 0);
}

// Each spring: one line from its first attachment point, blue to red with no green, then
// its axis lines; the set-ups' attachments put the first end where the body carries it.
TEST_F(SceneFrames, FirstFrameDrawsEverySpringFromItsAttachment) {
    OnDisplay();
    const auto& calls = glrec::Calls();
    // Fatal, because the loop below indexes g_scene.springs up to this count.
    ASSERT_EQ(g_scene.springCount, expected->springs);
    EXPECT_EQ(glrec::CountOf(Fn::glDisable), static_cast<uint64_t>(expected->springs));
    EXPECT_EQ(glrec::CountOf(Fn::glBegin),
              static_cast<uint64_t>(expected->springs + expected->axisLines));
    int spring = 0;
    // Each glDisable marks the start of one spring, with its colour next and its first vertex
    // three calls on. Adding to i, not subtracting from size(), avoids unsigned wrap-around on a
    // short list.
    for (size_t i = 0; i + 3 < calls.size(); ++i) {
        if (calls[i].fn != Fn::glDisable) continue;
        SCOPED_TRACE("spring " + std::to_string(spring));
        const glrec::Call& colour = calls[i + 1];
        ASSERT_EQ(colour.fn, Fn::glColor3f);
        EXPECT_EQ(colour.Num(1), 0.0) << "no green";
        EXPECT_NEAR(colour.Num(0) + colour.Num(2), 1.0, 1e-6) << "red and blue share the line";
        const SpringController* s = g_scene.springs[spring];
        const PhysRigidBody body = s->GetFirstBody();
        const PhysRotation r = GetRotation(body);
        const PhysVec a = s->GetFirstAttachment();
        const PhysVec p = GetPosition(body);
        // World point = position + rotation * attachment, with col[] as the rotation's columns.
        // For a quarter turn about z, col[0] is (0, 1, 0), so an attachment (2, 0, 0) lands 2
        // above the body's position.
        const PhysVec at = V(p.x + a.x * r.col[0].x + a.y * r.col[1].x + a.z * r.col[2].x,
                             p.y + a.x * r.col[0].y + a.y * r.col[1].y + a.z * r.col[2].y,
                             p.z + a.x * r.col[0].z + a.y * r.col[1].z + a.z * r.col[2].z);
        const glrec::Call& vertex = calls[i + 3];
        ASSERT_EQ(vertex.fn, Fn::glVertex3f);
        EXPECT_VEC_NEAR(V(float(vertex.Num(0)), float(vertex.Num(1)), float(vertex.Num(2))), at,
                        1e-5f);
        ++spring;
    }
    EXPECT_EQ(spring, expected->springs);
}

TEST_F(SceneFrames, SpheresFillTheRigidPoolAndAreDrawnAsSmallBalls) {
    OnKeyboard('p', 0, 0);
    // The pool holds 200 bodies, and the first refused one is counted as well.
    EXPECT_EQ(g_scene.rigidCount, 201);
    OnDisplay();
    int spheres = 0;
    for (const glrec::Call& c : glrec::Calls())
        if (c.fn == Fn::glutSolidSphere) {
            ++spheres;
            EXPECT_EQ(glrec::Describe(c), "glutSolidSphere(0.75, 8, 8)");
        }
    // Every rigid body of the set-up is taken to be a box: with 3 of them, 197 spheres fit.
    EXPECT_EQ(spheres, 200 - static_cast<int>(expected->rigidBoxes.size()));
    EXPECT_EQ(glrec::CountOf(Fn::glutSwapBuffers), 1u) << "'p' itself drew nothing";
}

// Every byte but Esc: the twelve camera keys draw one frame each, 'p' fills the pool, and
// nothing ends the program.
TEST_F(SceneFrames, EveryByteButEscIsTakenInStride) {
    // Counting only: Calls() stays empty here, so the checks below use counts and tracked state.
    glrec::Reset(glrec::Mode::kCount);
    // An int, since an unsigned char would wrap from 255 to 0 and the loop would never end.
    for (int key = 0; key < 256; ++key)
        if (key != 27) OnKeyboard(static_cast<unsigned char>(key), 0, 0);
    EXPECT_EQ(glrec::CountOf(Fn::glutSwapBuffers), 12u);
    EXPECT_EQ(glrec::CountOf(Fn::glutLeaveMainLoop), 0u);
    EXPECT_EQ(g_scene.rigidCount, 201);
    // Runs the crowded scene on for 50 steps, so that a number going bad over time has a chance to
    // show in AllFinite.
    for (int frame = 0; frame < 50; ++frame) OnDisplay();
    EXPECT_TRUE(drawtest::AllFinite(g_scene, g_camera));
    EXPECT_EQ(glrec::MatrixDepth(), 0);
    EXPECT_EQ(glrec::UnlitSolids(), 0u);
}

TEST_F(SceneFrames, EscAloneLeavesTheMainLoop) {
    OnKeyboard(27, 0, 0);
    EXPECT_EQ(glrec::CountOf(Fn::glutLeaveMainLoop), 1u);
    EXPECT_EQ(glrec::TotalCalls(), 1u) << "no frame";
}

}  // namespace
