// PhysicsScene::DrawSpring through the recorded OpenGL calls: the stretch colour, the line's
// ends in world coordinates, the alignment axis lines and the lighting it leaves off.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/phys_kit.h"
#include "recorder/gl_recorder.h"
#include "support/owned_scene.h"
#include "support/vec_expect.h"

namespace {

using drawtest::OwnedScene;
using glrec::Fn;
using Strings = std::vector<std::string>;

// Empties the recording first, so what comes back is the calls of this one DrawSpring and none
// from building the scene. The result is the caller's own vector, which a later recording does not
// change.
std::vector<glrec::Call> RecordSpring(PhysicsScene& scene, SpringController* spring) {
    glrec::Reset();
    scene.DrawSpring(spring);
    return glrec::Calls();
}

// An index other than 0 or 1 reads z; callers pass 0 to 2.
float Component(const PhysVec& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// R a in double: a.x col 0 + a.y col 1 + a.z col 2.
PhysVec Turned(const PhysRotation& r, const PhysVec& a) {
    // Summed in double and rounded to float once at the end, so the expected point carries less
    // rounding than a sum done in float. For example a = (1, 0, 0) gives exactly col[0].
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = a.x * double(Component(r.col[0], i)) + a.y * double(Component(r.col[1], i)) +
                 a.z * double(Component(r.col[2], i));
    return V(float(out[0]), float(out[1]), float(out[2]));
}

PhysVec Plus(const PhysVec& a, const PhysVec& b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
PhysVec Minus(const PhysVec& a, const PhysVec& b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
float Length(const PhysVec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// The vector must not be zero: 0 / 0 would give NaN components. The axes passed here are (1, 1, 0)
// and (0, -1, 2).
PhysVec Unit(const PhysVec& v) {
    const float l = Length(v);
    return V(v.x / l, v.y / l, v.z / l);
}

// The call must carry three numbers, so tests compare the call names before reading vertices by
// index.
PhysVec VertexOf(const glrec::Call& c) {
    return V(float(c.Num(0)), float(c.Num(1)), float(c.Num(2)));
}

// The axes go in as given, without normalising; a test that needs the unit axis works it out with
// Unit.
SpringAlignment Alignment(bool first, bool second, PhysVec firstAxis, PhysVec secondAxis) {
    SpringAlignment a{};
    a.alignFirst = first;
    a.alignSecond = second;
    a.firstAxis = firstAxis;
    a.secondAxis = secondAxis;
    a.lateralStiffness = a.lateralDamping = a.angularStiffness = a.angularDamping = 1.0f;
    return a;
}

struct RampCase {
    std::string name;
    float restLength;
    float length;  // distance between the ends when the spring measures itself
    // Text between the brackets of glColor3f, compared as a string, so it must be spelled as the
    // recorder prints numbers: "1, 0, 0", not "1.0, 0, 0".
    std::string colour;
};

class ColourRamp : public ::testing::TestWithParam<RampCase> {};

// Blue up to the rest length, shading to red at twice it, from the length that the force
// law recorded; the ends at the two bodies' centres.
TEST_P(ColourRamp, LineColourFollowsTheStretch) {
    const RampCase& c = GetParam();
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    const PhysRigidBody a = drawtest::RigidBody(*scene, V(1, -2, 3));
    // Only y differs between the bodies, and the lengths used are small whole numbers, so the
    // distance has no rounding: for 5 the body sits at y = 3, and 3 - (-2) = 5. That is why the
    // length can be checked with exact equality below.
    const PhysRigidBody b = drawtest::RigidBody(*scene, V(1, -2 + c.length, 3));
    SpringController* spring = scene->CreateSpring(a, b);
    spring->SetRestLength(c.restLength);
    // Has to come after the rest length is set and before drawing, because the colour is taken
    // from the length recorded here.
    drawtest::Measure(spring);
    ASSERT_EQ(spring->GetCurrentLength(), c.length);

    // The whole list is compared, so an extra call, such as switching lighting back on, fails as
    // well as a wrong value.
    EXPECT_EQ(glrec::Describe(RecordSpring(*scene, spring)),
              (Strings{"glDisable(GL_LIGHTING)", "glColor3f(" + c.colour + ")",
                       "glBegin(GL_LINE_STRIP)", "glVertex3f(1, -2, 3)",
                       "glVertex3f(1, " + glrec::FloatText(-2 + c.length) + ", 3)", "glEnd()"}));
}

// Red is length / rest length - 1 held to 0..1, and blue is 1 - red: 5 / 4 - 1 = 0.25 gives "0.25,
// 0, 0.75". Ratios 0.5 and 3 fall outside the range on either side. The names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SpringDraw, ColourRamp,
    ::testing::Values(
        // Ends closer than 0.001 are recorded as length 0.
        RampCase{"Coincident", 4.0f, 0.0f, "0, 0, 1"},
        RampCase{"Compressed", 4.0f, 2.0f, "0, 0, 1"},
        RampCase{"AtRest", 4.0f, 4.0f, "0, 0, 1"},
        RampCase{"AQuarterOver", 4.0f, 5.0f, "0.25, 0, 0.75"},
        RampCase{"HalfOver", 4.0f, 6.0f, "0.5, 0, 0.5"},
        RampCase{"Twice", 4.0f, 8.0f, "1, 0, 0"},
        RampCase{"ThreeTimes", 4.0f, 12.0f, "1, 0, 0"},
        // An infinite ratio: red 1, blue 0.
        RampCase{"NoRestLengthStretched", 0.0f, 3.0f, "1, 0, 0"},
        // 0 / 0: drawn as a spring at rest rather than handing OpenGL a NaN colour.
        RampCase{"NoRestLengthNoLength", 0.0f, 0.0f, "0, 0, 1"}),
    [](const ::testing::TestParamInfo<RampCase>& info) { return info.param.name; });

// The colour comes from the length the force law recorded, not from the drawn distance.
TEST(SpringDraw, ColourUsesTheRecordedLengthNotTheDrawnOne) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    const PhysRigidBody a = drawtest::RigidBody(*scene, V(0, 0, 0));
    const PhysRigidBody b = drawtest::RigidBody(*scene, V(0, 4, 0));
    SpringController* spring = scene->CreateSpring(a, b);
    spring->SetRestLength(4.0f);
    drawtest::Measure(spring);
    // Moved without measuring again, so the recorded length stays 4 (ratio 1, blue) while the ends
    // are 8 apart (ratio 2, which would be red).
    const PhysVec away = V(0, 8, 0);
    SetPosition(b, &away);
    const Strings drawn = glrec::Describe(RecordSpring(*scene, spring));
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[1], "glColor3f(0, 0, 1)");
    // Shows that the move did reach the drawing, so the blue above is not just the old pose drawn
    // again.
    EXPECT_EQ(drawn[4], "glVertex3f(0, 8, 0)");
}

// Two bodies turned by different amounts and an unturned kinematic slab. The tests create their
// springs after SetUp, so no spring acts while the bodies are being turned.
class SpringEnds : public ::testing::Test {
protected:
    void SetUp() override {
        drawtest::MakeWorld(*scene);
        first = drawtest::RigidBody(*scene, V(1, 2, 3));
        second = drawtest::RigidBody(*scene, V(-2, 5, 1));
        // TurnBody steps the whole world, so the first body goes on turning through the second
        // call: 20 + 30 = 50 steps against 30. The rotations therefore differ, and using the wrong
        // body's would show.
        drawtest::TurnBody(*scene, first, 20);
        drawtest::TurnBody(*scene, second, 30);
        slab = scene->CreateKinematicBody();
        const PhysVec at = V(0, 8, 0);
        SetKinematicPosition(slab, &at);
    }

    // Frees the world and the springs created in it when the fixture is destroyed, so tests must
    // not delete their springs.
    OwnedScene scene;
    PhysRigidBody first = nullptr;
    PhysRigidBody second = nullptr;
    PhysKinematicBody slab = nullptr;
    // In the body's own coordinates and off its centre; an attachment at the centre would land on
    // the same point however the body was turned.
    const PhysVec firstAttachment = V(0.5f, 0.5f, 0.0f);
    const PhysVec secondAttachment = V(-0.3f, 0.2f, 0.9f);
};

// Each end at its attachment point in world coordinates, turned with its body.
TEST_F(SpringEnds, TheLineJoinsTheAttachmentPointsOfTwoTurnedBodies) {
    SpringController* spring = scene->CreateSpring(first, second);
    spring->SetFirstAttachment(firstAttachment);
    spring->SetSecondAttachment(secondAttachment);
    drawtest::Measure(spring);
    const PhysRotation r1 = GetRotation(first), r2 = GetRotation(second);
    // Guards the test itself: if the rotation barely moved the attachment, a drawing that ignored
    // rotation could pass.
    ASSERT_GT(Length(Minus(Turned(r1, firstAttachment), firstAttachment)), 0.1f) << "not turned";
    ASSERT_GT(Length(Minus(Turned(r2, secondAttachment), secondAttachment)), 0.1f) << "not turned";

    const auto calls = RecordSpring(*scene, spring);
    ASSERT_EQ(glrec::Names(calls), (Strings{"glDisable", "glColor3f", "glBegin", "glVertex3f",
                                            "glVertex3f", "glEnd"}));
    const PhysVec e1 = VertexOf(calls[3]), e2 = VertexOf(calls[4]);
    EXPECT_VEC_NEAR(e1, Plus(GetPosition(first), Turned(r1, firstAttachment)), 2e-6f);
    EXPECT_VEC_NEAR(e2, Plus(GetPosition(second), Turned(r2, secondAttachment)), 2e-6f);
    // The force law measured the same two points.
    EXPECT_NEAR(Length(Minus(e2, e1)), spring->GetCurrentLength(), 1e-5f);
}

// A kinematic second body: its own position and rotation, not a rigid body's.
TEST_F(SpringEnds, AKinematicSecondEndSitsAtTheSlab) {
    SpringController* atCentre = scene->CreateSpring(first, slab);
    SpringController* offCentre = scene->CreateSpring(first, slab);
    // The slab is not turned, so the offset simply adds to its position: (0, 8, 0) + (1, -0.5, 2)
    // = (1, 7.5, 2).
    offCentre->SetSecondAttachment(V(1.0f, -0.5f, 2.0f));
    drawtest::Measure(atCentre);
    drawtest::Measure(offCentre);
    EXPECT_EQ(glrec::Describe(RecordSpring(*scene, atCentre)[4]), "glVertex3f(0, 8, 0)");
    EXPECT_EQ(glrec::Describe(RecordSpring(*scene, offCentre)[4]), "glVertex3f(1, 7.5, 2)");
}

struct AxisCase {
    std::string name;
    bool kinematicSecond;
    bool alignFirst, alignSecond;
    float length;  // the spring's measured length; rest length 4
};

// WithParamInterface rather than TestWithParam, because SpringEnds already derives from Test and a
// second Test base would be ambiguous.
class AxisLines : public SpringEnds, public ::testing::WithParamInterface<AxisCase> {};

// A yellow line from each aligning end along its axis turned with its body, 0.2 x the
// rest length long however far the spring is stretched.
TEST_P(AxisLines, OneYellowLinePerAligningEnd) {
    const AxisCase& c = GetParam();
    // Straight above the first body's centre at (1, 2, 3). Both attachments stay at the centres,
    // so the measured length is c.length.
    const PhysVec farEnd = V(1, 2 + c.length, 3);
    SpringController* spring;
    if (c.kinematicSecond) {
        SetKinematicPosition(slab, &farEnd);
        spring = scene->CreateSpring(first, slab);
    } else {
        const PhysRigidBody other = drawtest::RigidBody(*scene, farEnd);
        drawtest::TurnBody(*scene, other, 5);
        spring = scene->CreateSpring(first, other);
    }
    spring->SetRestLength(4.0f);
    const PhysVec firstAxis = V(1, 1, 0), secondAxis = V(0, -1, 2);  // normalised when set
    spring->SetAlignment(Alignment(c.alignFirst, c.alignSecond, firstAxis, secondAxis));
    drawtest::Measure(spring);
    ASSERT_NEAR(spring->GetCurrentLength(), c.length, 1e-5f);

    // Read only now, because turning the other body also stepped the first one further.
    const PhysRotation r1 = GetRotation(first);
    const PhysRotation r2 = c.kinematicSecond ? GetKinematicRotation(slab)
                                              : GetRotation(spring->GetSecondRigidBody());
    const auto calls = RecordSpring(*scene, spring);
    // Six calls for the spring's own line, then five for each axis line, without another
    // glDisable: 16 when both ends align.
    Strings names = {"glDisable", "glColor3f", "glBegin", "glVertex3f", "glVertex3f", "glEnd"};
    const int lines = int(c.alignFirst) + int(c.alignSecond);
    for (int i = 0; i < lines; ++i)
        names.insert(names.end(), {"glColor3f", "glBegin", "glVertex3f", "glVertex3f", "glEnd"});
    ASSERT_EQ(glrec::Names(calls), names);

    const PhysVec e1 = VertexOf(calls[3]), e2 = VertexOf(calls[4]);
    // Index of the next axis line's first call, just past the spring's six. Each check moves it on
    // by five, so the checks must run in drawing order: the second end's line starts at 11 if the
    // first end aligns, otherwise at 6.
    size_t at = 6;
    auto expectAxisLine = [&](const PhysVec& end, const PhysRotation& r, const PhysVec& axis,
                              const char* which) {
        SCOPED_TRACE(which);
        EXPECT_EQ(glrec::Describe(calls[at]), "glColor3f(0.8, 0.8, 0)");
        EXPECT_EQ(glrec::Describe(calls[at + 1]), "glBegin(GL_LINE_STRIP)");
        const PhysVec from = VertexOf(calls[at + 2]), to = VertexOf(calls[at + 3]);
        // Zero tolerance: the axis line must start at the very vertex the spring's line uses.
        EXPECT_VEC_NEAR(from, end, 0.0f);
        EXPECT_VEC_NEAR(Minus(to, from), Turned(r, V(0.8f * Unit(axis).x, 0.8f * Unit(axis).y,
                                                      0.8f * Unit(axis).z)),
                        3e-6f);
        // 0.2 x 4 = 0.8. Had the measured length been used, the stretched case would give 1.6 and
        // the compressed one 0.3.
        EXPECT_NEAR(Length(Minus(to, from)), 0.8f, 3e-6f);
        at += 5;
    };
    if (c.alignFirst) {
        ASSERT_GT(Length(Minus(Turned(r1, Unit(firstAxis)), Unit(firstAxis))), 0.1f) << "not turned";
        expectAxisLine(e1, r1, firstAxis, "first axis line");
    }
    // No "not turned" guard here: in the kinematic cases r2 belongs to the unturned slab, and the
    // guard would fail.
    if (c.alignSecond) expectAxisLine(e2, r2, secondAxis, "second axis line");
}

INSTANTIATE_TEST_SUITE_P(
    SpringDraw, AxisLines,
    ::testing::Values(AxisCase{"Neither", false, false, false, 4.0f},
                      AxisCase{"FirstOnly", false, true, false, 4.0f},
                      AxisCase{"SecondOnly", false, false, true, 4.0f},
                      AxisCase{"Both", false, true, true, 4.0f},
                      AxisCase{"BothStretchedTwice", false, true, true, 8.0f},
                      AxisCase{"BothCompressed", false, true, true, 1.5f},
                      AxisCase{"KinematicSecond", true, false, true, 6.0f},
                      AxisCase{"KinematicBoth", true, true, true, 6.0f}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

// An axis that SetAlignment reduced to zero still gets its strip, of two equal vertices.
TEST_F(SpringEnds, AZeroAxisDrawsAStripOfNoLength) {
    SpringController* spring = scene->CreateSpring(first, second);
    spring->SetAlignment(Alignment(true, false, V(0, 0, 0), V(0, 1, 0)));
    drawtest::Measure(spring);
    const auto calls = RecordSpring(*scene, spring);
    // Six calls for the spring's line and five for the axis line, which puts the strip's vertices
    // at 8 and 9.
    ASSERT_EQ(calls.size(), 11u);
    EXPECT_EQ(calls[7].fn, Fn::glBegin);
    EXPECT_EQ(glrec::Describe(calls[8]), glrec::Describe(calls[9]));
    // Equal vertices alone could both be wrong in the same way; this ties them to the real end.
    EXPECT_EQ(glrec::Describe(calls[8]), glrec::Describe(calls[3])) << "from the first end";
}

// Lighting is switched off in every call, whatever state it finds, and stays off.
TEST_F(SpringEnds, LightingIsLeftOffAfterEveryCall) {
    SpringController* spring = scene->CreateSpring(first, second);
    drawtest::Measure(spring);
    glrec::ResetState();
    glrec::Reset();
    // Comes after the resets so that it is recorded and the first draw finds lighting on; the
    // second finds it already off. DrawSpring is called directly because RecordSpring would empty
    // the recording between the two draws and spoil the counts below.
    glEnable(GL_LIGHTING);
    scene->DrawSpring(spring);
    EXPECT_FALSE(glrec::LightingEnabled());
    scene->DrawSpring(spring);
    EXPECT_FALSE(glrec::LightingEnabled());
    EXPECT_EQ(glrec::CountOf(Fn::glDisable), 2u);
    EXPECT_EQ(glrec::CountOf(Fn::glEnable), 1u) << "only the test's own";
    EXPECT_EQ(glrec::MatrixDepth(), 0) << "the matrices are left alone";
}

}  // namespace
