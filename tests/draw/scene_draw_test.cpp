// PhysicsScene::Draw and its helpers, through the recorded OpenGL calls, on hand-made
// scenes over real kit worlds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/phys_kit.h"
#include "recorder/gl_recorder.h"
#include "support/gl_replay.h"
#include "support/owned_scene.h"

namespace {

using drawtest::OwnedScene;
using glrec::Fn;
using Strings = std::vector<std::string>;

// What every frame begins and ends with.
const Strings kHead = {
    "glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, [0, 0, 0, 0])",
    "glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, [0])",
    "glPushMatrix()",
    "glEnable(GL_LIGHTING)",
    "glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)",
    "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, [0.5, 0.5, 0.8, 1])",
};
const std::string kKinematicAmbient =
    "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, [0.8, 0.5, 0.5, 1])";
const std::string kTail = "glPopMatrix()";

Strings Join(std::initializer_list<Strings> parts) {
    Strings out;
    for (const Strings& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::array<float, 16> MatrixOf(const PhysTransform& t) {
    std::array<float, 16> m;
    std::memcpy(m.data(), &t, sizeof m);
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    return m;
}

const std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

glrec::Mat4 ToMat4(const std::array<float, 16>& m) {
    glrec::Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i];
    return r;
}

// The calls as text, with the quadric's own calls left out (whether one is made per capsule
// or kept is free) and glMultMatrixf named by the matrix it was given.
Strings Readable(const std::vector<glrec::Call>& calls,
                 const std::vector<std::pair<std::string, std::array<float, 16>>>& known) {
    Strings out;
    for (const glrec::Call& c : calls) {
        if (c.fn == Fn::gluNewQuadric || c.fn == Fn::gluDeleteQuadric) continue;
        std::string text = glrec::Describe(c);
        if (c.fn == Fn::glMultMatrixf)
            for (const auto& [name, m] : known)
                if (std::equal(m.begin(), m.end(), c.values.begin(), c.values.end()))
                    text = "glMultMatrixf(" + name + ")";
        out.push_back(text);
    }
    return out;
}

// Records one Draw from a fresh context state and checks that it left the matrix stack
// as it found it, never popping below where it started.
std::vector<glrec::Call> RecordDraw(PhysicsScene& scene) {
    glrec::Reset();
    glrec::ResetState();
    scene.Draw();
    EXPECT_EQ(glrec::MatrixDepth(), 0) << "every push has its pop";
    EXPECT_EQ(glrec::LowestMatrixDepth(), 0) << "no pop below the caller's matrix";
    EXPECT_EQ(glrec::UnlitSolids(), 0u) << "bodies are drawn lit";
    EXPECT_EQ(glrec::BadQuadricUses(), 0u);
    return glrec::Calls();
}

TEST(SceneDraw, NoWorldYetSetsTheMaterialAndDrawsNothing) {
    OwnedScene scene;  // constructed only: capacities 0, no world
    EXPECT_EQ(glrec::Describe(RecordDraw(*scene)), Join({kHead, {kKinematicAmbient, kTail}}));
}

struct GeometryCase {
    std::string name;
    bool kinematic;
    std::function<void(PhysGeometry)> shape;  // empty: the body gets no geometry
    Strings pass;                             // inside the body's push, after its matrix
};

class GeometryCases : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryCases, BodyPassDrawsTheShapeInsideTheBodysTransform) {
    const GeometryCase& c = GetParam();
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    PhysTransform pose;
    if (c.kinematic) {
        const PhysKinematicBody body = scene->CreateKinematicBody();
        if (c.shape) c.shape(AddGeometry(body));
        const PhysVec at = MakePhysVec(4.0f, -5.0f, 6.0f);
        SetKinematicPosition(body, &at);
        pose = GetKinematicTransform(body);
    } else {
        const PhysRigidBody body = drawtest::RigidBody(*scene, MakePhysVec(1.0f, 2.0f, 3.0f));
        if (c.shape) c.shape(AddGeometry(body));
        drawtest::TurnBody(*scene, body);
        pose = GetTransform(body);
    }
    const Strings body = Join({{"glPushMatrix()", "glMultMatrixf(body)"}, c.pass, {"glPopMatrix()"}});
    const Strings expected = c.kinematic
                                 ? Join({kHead, {kKinematicAmbient}, body, {kTail}})
                                 : Join({kHead, body, {kKinematicAmbient, kTail}});
    EXPECT_EQ(Readable(RecordDraw(*scene), {{"body", MatrixOf(pose)}, {"identity", kIdentity}}),
              expected);
}

const Strings kBoxOpen = {"glPushMatrix()", "glMultMatrixf(identity)"};

INSTANTIATE_TEST_SUITE_P(
    SceneDraw, GeometryCases,
    ::testing::Values(
        // Full sizes, not half extents: the unit cube scaled by (20, 1, 20).
        GeometryCase{"Plate", false, [](PhysGeometry g) { MakeBox(g, 20.0f, 1.0f, 20.0f); },
                     Join({kBoxOpen,
                           {"glScalef(20, 1, 20)", "glutSolidCube(1)", "glPopMatrix()"}})},
        GeometryCase{"Floor", true, [](PhysGeometry g) { MakeBox(g, 100.0f, 0.5f, 100.0f); },
                     Join({kBoxOpen,
                           {"glScalef(100, 0.5, 100)", "glutSolidCube(1)", "glPopMatrix()"}})},
        GeometryCase{"Sphere", false, [](PhysGeometry g) { MakeSphere(g, 1.5f); },
                     Join({kBoxOpen, {"glutSolidSphere(0.75, 8, 8)", "glPopMatrix()"}})},
        GeometryCase{"KinematicSphere", true, [](PhysGeometry g) { MakeSphere(g, 3.0f); },
                     Join({kBoxOpen, {"glutSolidSphere(1.5, 8, 8)", "glPopMatrix()"}})},
        // A tube of radius d/2 and length h, closed by a sphere at each end.
        GeometryCase{"Capsule", false, [](PhysGeometry g) { MakeCylinder(g, 2.5f, 3.0f); },
                     Join({kBoxOpen,
                           {"glRotatef(90, 1, 0, 0)", "glTranslatef(0, 0, -1.5)",
                            "gluCylinder(quadric, 1.25, 1.25, 3, 8, 8)",
                            "glutSolidSphere(1.25, 8, 8)", "glTranslatef(0, 0, 3)",
                            "glutSolidSphere(1.25, 8, 8)", "glPopMatrix()"}})},
        GeometryCase{"NoGeometry", false, nullptr, {}},
        GeometryCase{"KinematicNoGeometry", true, nullptr, {}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

TEST(SceneDraw, EveryGeometryOfABodyIsDrawnInTheOrderAdded) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    const PhysRigidBody body = drawtest::RigidBody(*scene, MakePhysVec(0.0f, 0.0f, 0.0f));
    MakeSphere(AddGeometry(body), 2.0f);
    MakeBox(AddGeometry(body), 1.0f, 2.0f, 3.0f);
    RefreshBounds(body);
    NextGeometry(body);  // Draw rewinds the cursor itself
    const auto calls = RecordDraw(*scene);
    std::vector<std::string> solids;
    for (const glrec::Call& c : calls)
        if (c.fn == Fn::glutSolidSphere || c.fn == Fn::glScalef) solids.push_back(glrec::Describe(c));
    EXPECT_EQ(solids, (Strings{"glutSolidSphere(1, 8, 8)", "glScalef(1, 2, 3)"}));
}

// Where the solids land: a box's corner at half its full size from the body's centre, and
// a capsule along the geometry's y axis, h + d long, centred on the geometry's origin.
TEST(SceneDraw, SolidsLandInTheBodysFrame) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    const PhysRigidBody box = drawtest::RigidBody(*scene, MakePhysVec(1.0f, 2.0f, 3.0f));
    MakeBox(AddGeometry(box), 4.0f, 1.0f, 2.0f);
    const PhysRigidBody capsule = drawtest::RigidBody(*scene, MakePhysVec(-3.0f, 0.5f, 2.0f));
    const float d = 1.0f, h = 3.0f;
    MakeCylinder(AddGeometry(capsule), d, h);
    drawtest::TurnBody(*scene, box);
    drawtest::TurnBody(*scene, capsule, 11);
    const glrec::Mat4 boxFrame = ToMat4(MatrixOf(GetTransform(box)));
    const glrec::Mat4 capsuleFrame = ToMat4(MatrixOf(GetTransform(capsule)));

    const auto calls = RecordDraw(*scene);
    const auto drawn = glrec::Replay(calls);
    ASSERT_EQ(drawn.size(), 4u);  // cube, tube, two spheres
    const double tolerance = 1e-5;
    auto expectAt = [&](const glrec::Point& actual, const glrec::Point& expected, const char* what) {
        EXPECT_LT(glrec::Distance(actual, expected), tolerance)
            << what << " at (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
            << expected.x << ", " << expected.y << ", " << expected.z << ")";
    };

    ASSERT_EQ(drawn[0].call->fn, Fn::glutSolidCube);
    for (double sx : {-0.5, 0.5})
        for (double sy : {-0.5, 0.5})
            expectAt(glrec::Apply(drawn[0].matrix, {sx, sy, 0.5}),
                     glrec::Apply(boxFrame, {sx * 4.0, sy * 1.0, 0.5 * 2.0}), "box corner");

    ASSERT_EQ(drawn[1].call->fn, Fn::gluCylinder);  // GLU's tube runs along its z from 0 to h
    expectAt(glrec::Apply(drawn[1].matrix, {0, 0, 0}), glrec::Apply(capsuleFrame, {0, h / 2, 0}),
             "tube start");
    expectAt(glrec::Apply(drawn[1].matrix, {0, 0, h}), glrec::Apply(capsuleFrame, {0, -h / 2, 0}),
             "tube end");
    expectAt(glrec::Apply(drawn[1].matrix, {d / 2, 0, 0}),
             glrec::Apply(capsuleFrame, {d / 2, h / 2, 0}), "tube wall");
    ASSERT_EQ(drawn[2].call->fn, Fn::glutSolidSphere);
    ASSERT_EQ(drawn[3].call->fn, Fn::glutSolidSphere);
    expectAt(glrec::Apply(drawn[2].matrix, {0, 0, 0}), glrec::Apply(capsuleFrame, {0, h / 2, 0}),
             "first cap");
    expectAt(glrec::Apply(drawn[3].matrix, {0, 0, 0}), glrec::Apply(capsuleFrame, {0, -h / 2, 0}),
             "second cap");
    // Outermost extent along the geometry's y: h/2 + d/2 either way, h + d in all.
    expectAt(glrec::Apply(drawn[3].matrix, {0, 0, d / 2}),
             glrec::Apply(capsuleFrame, {0, -(h + d) / 2, 0}), "capsule's far end");
}

// The kit may keep anything in the fourth words; the matrix handed to OpenGL must still
// have the bottom row (0, 0, 0, 1), and the other twelve words must pass unchanged.
TEST(SceneDraw, TheBottomRowIsForcedWhateverTheFourthWordsHold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::array<std::array<float, 4>, 4> garbage = {
        {{nan, 7.0f, -3.0f, 42.0f}, {inf, -inf, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
         {1e30f, -1e-30f, 0.5f, -1.0f}}};
    OwnedScene scene;
    for (const auto& words : garbage) {
        PhysTransform t{{{{0.36f, 0.48f, -0.8f, words[0]},
                          {-0.8f, 0.6f, 0.0f, words[1]},
                          {0.48f, 0.64f, 0.6f, words[2]}}},
                        {3.0f, -4.0f, 5.5f, words[3]}};
        std::array<float, 16> expected;
        std::memcpy(expected.data(), &t, sizeof expected);
        expected[3] = expected[7] = expected[11] = 0.0f;
        expected[15] = 1.0f;

        glrec::Reset();
        scene->ApplyBodyTransform(t);
        scene->DrawBox(t, MakePhysVec(1.0f, 2.0f, 3.0f));
        scene->DrawCapsule(t, 1.0f, 2.0f);
        std::vector<std::array<float, 16>> handed;
        for (const glrec::Call& c : glrec::Calls())
            if (c.fn == Fn::glMultMatrixf) {
                std::array<float, 16> m;
                std::copy(c.values.begin(), c.values.end(), m.begin());
                handed.push_back(m);
            }
        ASSERT_EQ(handed.size(), 3u);
        for (const auto& m : handed)
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(std::memcmp(&m[i], &expected[i], sizeof(float)), 0)
                    << "word " << i << " is " << m[i] << ", expected " << expected[i];
    }
}

// The body loops run to the capacities, skipping nulls, whatever the counters say.
TEST(SceneDraw, LoopsRunToTheCapacitiesAndSkipNulls) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    for (float size : {1.0f, 2.0f, 3.0f, 4.0f})
        drawtest::RigidBoxBody(*scene, MakePhysVec(size, size, size), MakePhysVec(size * 3, 0, 0));
    drawtest::KinematicBoxBody(*scene, MakePhysVec(5, 5, 5), MakePhysVec(0, -10, 0));
    const PhysKinematicBody outsideKinematic =
        drawtest::KinematicBoxBody(*scene, MakePhysVec(6, 6, 6), MakePhysVec(0, 10, 0));

    scene->rigidBodies[1] = nullptr;  // a slot the kit refused
    // Handles past the capacities, which no real scene has, show where the loops stop.
    scene->rigidCapacity = 3;
    scene->kinematicBodies[1] = nullptr;
    scene->kinematicBodies[scene->kinematicCapacity] = outsideKinematic;
    scene->rigidCount = 0;  // not read
    scene->kinematicCount = 0;

    std::vector<std::string> scaled;
    int pushes = 0;
    for (const glrec::Call& c : RecordDraw(*scene)) {
        if (c.fn == Fn::glScalef) scaled.push_back(glrec::Describe(c));
        if (c.fn == Fn::glPushMatrix) ++pushes;
    }
    EXPECT_EQ(scaled, (Strings{"glScalef(1, 1, 1)", "glScalef(3, 3, 3)", "glScalef(5, 5, 5)"}));
    EXPECT_EQ(pushes, 1 + 3 * 2) << "a null slot costs no push";
    scene->kinematicBodies[scene->kinematicCapacity] = nullptr;
}

// Once 'p' has used up the kit's rigid pool, the refusals stored as nulls push rigidCount
// past 200; Draw still visits exactly slots 0 to 199, which hold every body.
TEST(SceneDraw, AfterTheSpheresEveryBodyIsDrawnOnce) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene, -9.81f);
    drawtest::RigidBoxBody(*scene, MakePhysVec(1, 1, 1), MakePhysVec(0, 5, 0));
    drawtest::KinematicBoxBody(*scene, MakePhysVec(100.0f, 0.5f, 100.0f), MakePhysVec(0, -20, 0));
    for (int i = 0; i < 3; ++i) scene->OnKey('p');
    ASSERT_EQ(scene->rigidCount, 203);
    ASSERT_EQ(scene->rigidBodies[199] != nullptr, true);
    scene->Step(0.02f);

    const auto calls = RecordDraw(*scene);
    int spheres = 0, cubes = 0;
    bool kinematicPass = false;
    for (const glrec::Call& c : calls) {
        if (glrec::Describe(c) == kKinematicAmbient) kinematicPass = true;
        if (c.fn == Fn::glutSolidSphere) {
            ++spheres;
            EXPECT_EQ(glrec::Describe(c), "glutSolidSphere(0.75, 8, 8)");
            EXPECT_FALSE(kinematicPass) << "spheres take the rigid bodies' ambient colour";
        }
        if (c.fn == Fn::glutSolidCube) ++cubes;
    }
    EXPECT_EQ(spheres, 199);
    EXPECT_EQ(cubes, 2);
}

// A capsule's tube is drawn with a live quadric, and drawing does not pile quadrics up.
TEST(SceneDraw, CapsulesDoNotPileUpQuadrics) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    for (int i = 0; i < 3; ++i) {
        const PhysRigidBody body = drawtest::RigidBody(*scene, MakePhysVec(i * 4.0f, 0, 0));
        MakeCylinder(AddGeometry(body), 1.0f, 2.0f);
    }
    const int before = glrec::LiveQuadrics();
    glrec::ResetState();
    glrec::Reset(glrec::Mode::kCount);
    for (int frame = 0; frame < 500; ++frame) scene->Draw();
    EXPECT_EQ(glrec::CountOf(Fn::gluCylinder), 1500u);
    EXPECT_EQ(glrec::BadQuadricUses(), 0u);
    EXPECT_LE(glrec::LiveQuadrics() - before, 1) << "at most one quadric kept";
}

// The springs' lines come last, inside Draw's own push and with no body's transform left
// on the matrix: they are given in world coordinates.
TEST(SceneDraw, SpringsComeLastInTableOrderSkippingNulls) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    PhysRigidBody ends[4];
    for (int i = 0; i < 4; ++i)
        ends[i] = drawtest::RigidBoxBody(*scene, MakePhysVec(1, 1, 1), MakePhysVec(i * 10.0f, 0, 0));
    drawtest::TurnBody(*scene, ends[0]);
    SpringController* springs[3];
    for (int i = 0; i < 3; ++i) {
        springs[i] = scene->CreateSpring(ends[i], ends[i + 1]);
        drawtest::Measure(springs[i]);
    }
    scene->springs[1] = nullptr;
    scene->springCount = 2;  // the third is past the count

    const auto calls = RecordDraw(*scene);
    const auto drawn = glrec::Replay(calls);
    std::vector<const glrec::Drawn*> lines;
    size_t lastSolid = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].call->fn == Fn::glBegin) lines.push_back(&drawn[i]);
        else lastSolid = i;
    }
    ASSERT_EQ(lines.size(), 1u) << "only the first spring is drawn";
    EXPECT_GT(lines[0] - drawn.data(), static_cast<ptrdiff_t>(lastSolid)) << "after every body";
    EXPECT_EQ(lines[0]->depth, 1) << "inside Draw's own push";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(lines[0]->matrix.m[i], i % 5 == 0 ? 1.0 : 0.0);
    ASSERT_EQ(lines[0]->points.size(), 2u);
    const PhysVec p0 = GetPosition(ends[0]), p1 = GetPosition(ends[1]);
    EXPECT_EQ(lines[0]->points[0].x, p0.x);
    EXPECT_EQ(lines[0]->points[1].x, p1.x);
    EXPECT_EQ(calls.back().fn, Fn::glPopMatrix);

    scene->springs[1] = springs[1];
    scene->springCount = 3;
}

// The springs leave lighting off; the next frame switches it on before any body.
TEST(SceneDraw, LightingIsOnAgainForTheNextFramesBodies) {
    OwnedScene scene;
    drawtest::MakeWorld(*scene);
    const PhysRigidBody a = drawtest::RigidBoxBody(*scene, MakePhysVec(1, 1, 1), MakePhysVec(0, 0, 0));
    const PhysRigidBody b = drawtest::RigidBoxBody(*scene, MakePhysVec(1, 1, 1), MakePhysVec(0, 3, 0));
    drawtest::Measure(scene->CreateSpring(a, b));

    glrec::ResetState();
    glrec::Reset();
    for (int frame = 0; frame < 3; ++frame) {
        scene->Draw();
        EXPECT_FALSE(glrec::LightingEnabled()) << "frame " << frame << " ends with lighting off";
    }
    EXPECT_EQ(glrec::UnlitSolids(), 0u);
    EXPECT_EQ(glrec::CountOf(Fn::glutSolidCube), 6u);
}

}  // namespace
