// One scene's set-up against its row of the table: tables and counters, every body's box,
// place, mass, inertia and angular damping, every spring's parameters and starting length,
// and the scene keys as they act on this scene. Compiled once per scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "scene/random.h"
#include "scene_support.h"
#include "scene_table.h"

namespace {

const PhysVec kZero = V(0.0f, 0.0f, 0.0f);

// Each call builds a new scene, so a test may push, spin or step its bodies without another test
// or loop pass seeing it.
ScenePtr BuiltScene() {
    ScenePtr scene = MakeScene();
    scene->SetupScene();
    return scene;
}

// The table's row, not the spring, decides which body is used: a negative secondRigid means that
// secondKinematic is the index. Only the attachment comes from the spring itself.
PhysVec SecondEnd(const PhysicsScene& scene, const SpringExpectation& e,
                  const SpringController& s) {
    return e.secondRigid >= 0
               ? WorldPoint(scene.rigidBodies[e.secondRigid], s.GetSecondAttachment())
               : WorldPoint(scene.kinematicBodies[e.secondKinematic], s.GetSecondAttachment());
}

// The link through which the kit calls spring `index` for its first body: each spring takes
// a link on its first body, then on its second, in the order the springs were made.
PhysController FirstBodyLink(const PhysicsScene& scene, int index) {
    const PhysRigidBody body = scene.springs[index]->GetFirstBody();
    // Counts the springs made before this one that touch the body at either end, each of which
    // took one link on it. If springs 0 and 1 both start on the same body, the link of spring 1 is
    // number 1. A kinematic second body gives a null here and so never matches.
    int32_t earlier = 0;
    for (int i = 0; i < index; ++i)
        if (scene.springs[i]->GetFirstBody() == body ||
            scene.springs[i]->GetSecondRigidBody() == body)
            ++earlier;
    return GetBodyController(body, earlier);
}

// The tolerance is zero: set-up must leave the exact identity, not a rotation close to it.
void ExpectUnrotated(const PhysRotation& r, const char* what) {
    EXPECT_VEC_NEAR(r.col[0], V(1, 0, 0), 0.0f) << what;
    EXPECT_VEC_NEAR(r.col[1], V(0, 1, 0), 0.0f) << what;
    EXPECT_VEC_NEAR(r.col[2], V(0, 0, 1), 0.0f) << what;
}

// Works for rigid and kinematic handles alike through the kit's overloads. A failed ASSERT leaves
// only this helper, and the calling test goes on with its next body.
template <class Body>
void ExpectOneCentredBox(Body body, const BoxExpectation& e) {
    ASSERT_EQ(GeometryCount(body), 1) << e.what;
    // Rewinding makes the next geometry the body's first one, wherever an earlier walk over it
    // stopped.
    RewindGeometries(body);
    const PhysGeometry g = NextGeometry(body);
    PhysVec size{};
    ASSERT_EQ(BoxSize(g, &size), 1) << e.what << " is not a box";
    EXPECT_VEC_NEAR(size, e.size, 0.0f) << e.what;
    // With no offset or turn of its own, the box is centred on the body, so the body's position is
    // also the centre of its box.
    const PhysTransform local = GetGeometryTransform(g);
    ExpectUnrotated(local.rotation, e.what);
    EXPECT_VEC_NEAR(local.position, kZero, 0.0f) << e.what;
}

TEST(SetupScene, TablesCountersAndPools) {
    const SceneExpectation& e = ThisScene();
    ScenePtr scene = BuiltScene();
    ASSERT_NE(scene->world, nullptr);
    EXPECT_EQ(scene->rigidCapacity, 200);
    EXPECT_EQ(scene->kinematicCapacity, 10);
    const WorldSizes sizes = GetWorldSizes(scene->world);
    EXPECT_EQ(sizes.rigidBodiesCount, 200);
    EXPECT_EQ(sizes.kinematicBodyCount, 10);
    EXPECT_EQ(sizes.controllerCount, 50);
    // One pair for every two of the 200 + 10 bodies: 210 * 209 / 2 = 21,945.
    EXPECT_EQ(sizes.overlapPairCount, 210 * 209 / 2);
    EXPECT_EQ(sizes.geometriesCount, 210);

    EXPECT_EQ(scene->kinematicCount, static_cast<int32_t>(e.kinematicBodies.size()));
    EXPECT_EQ(scene->rigidCount, static_cast<int32_t>(e.rigidBodies.size()));
    EXPECT_EQ(scene->springCount, static_cast<int32_t>(e.springs.size()));
    // Comparing the two truth values checks both directions at once: slots below the count must be
    // filled, and those from the count on must be null.
    for (int i = 0; i < PhysicsScene::kTableSize; ++i) {
        EXPECT_EQ(scene->rigidBodies[i] != nullptr, i < scene->rigidCount) << "rigid slot " << i;
        EXPECT_EQ(scene->kinematicBodies[i] != nullptr, i < scene->kinematicCount)
            << "kinematic slot " << i;
    }
    for (int i = 0; i < scene->springCount; ++i) EXPECT_NE(scene->springs[i], nullptr);

    // The kit's own usage is held against the scene's counters, so a body that was created but
    // never entered in a table would show up here. Each body has one geometry, hence the sum.
    EXPECT_EQ(RigidBodiesUsed(scene->world), scene->rigidCount);
    EXPECT_EQ(KinematicBodiesUsed(scene->world), scene->kinematicCount);
    EXPECT_EQ(GeometriesUsed(scene->world), scene->rigidCount + scene->kinematicCount);
    EXPECT_EQ(ControllersUsed(scene->world), e.controllerLinks);
}

TEST(SetupScene, BodiesAreUnrotatedBoxesAtRestWhereTheTableSays) {
    const SceneExpectation& e = ThisScene();
    ScenePtr scene = BuiltScene();
    for (size_t i = 0; i < e.kinematicBodies.size(); ++i) {
        const BoxExpectation& b = e.kinematicBodies[i];
        const PhysKinematicBody body = scene->kinematicBodies[i];
        EXPECT_VEC_NEAR(GetKinematicPosition(body), b.centre, 0.0f) << b.what;
        ExpectUnrotated(GetKinematicRotation(body), b.what);
        ExpectOneCentredBox(body, b);
    }
    for (size_t i = 0; i < e.rigidBodies.size(); ++i) {
        const BoxExpectation& b = e.rigidBodies[i];
        const PhysRigidBody body = scene->rigidBodies[i];
        SCOPED_TRACE(::testing::Message() << b.what << " in rigid slot " << i);
        EXPECT_VEC_NEAR(GetPosition(body), b.centre, 0.0f);
        ExpectUnrotated(GetRotation(body), b.what);
        EXPECT_VEC_NEAR(GetVelocity(body), kZero, 0.0f);
        EXPECT_VEC_NEAR(GetAngularVelocity(body), kZero, 0.0f);
        EXPECT_EQ(GetMass(body), b.mass);
        EXPECT_VEC_NEAR(GetHeldForce(body), kZero, 0.0f);
        ExpectOneCentredBox(body, b);
    }
}

TEST(SetupScene, InertiaAndAngularDampingShowInTheSpin) {
    // An angular impulse I w about every axis turns a body of inertia I at w. One step later
    // the kit's angular damping d has scaled it by (1 - d); nothing else acts on the spin in
    // the first step: no body touches another and no spring has handed anything over yet.
    const SceneExpectation& e = ThisScene();
    // A new scene for each body makes the step below its first one and keeps the spin given to one
    // body out of the others' results.
    for (size_t i = 0; i < e.rigidBodies.size(); ++i) {
        const BoxExpectation& b = e.rigidBodies[i];
        SCOPED_TRACE(::testing::Message() << b.what << " in rigid slot " << i);
        ScenePtr scene = BuiltScene();
        const PhysRigidBody body = scene->rigidBodies[i];
        // Three different components, one of them negative, so that swapped axes or a lost sign
        // cannot cancel out.
        const PhysVec w = V(0.3f, -0.2f, 0.1f);
        AddAngularMomentum(body, b.inertia * w);
        // Before any step only the inertia has had a say, so a miss here points to the inertia and
        // a miss after the step to the damping.
        EXPECT_VEC_NEAR(GetAngularVelocity(body), w, 1e-6f);
        scene->Step(0.02f);
        // With d = 0.01, for example, the x component would go from 0.3 to 0.297.
        EXPECT_VEC_NEAR(GetAngularVelocity(body), (1.0f - b.angularDamping) * w, 1e-6f);
    }
}

TEST(SetupScene, GravityPullsEveryRigidBodyInTheFirstStep) {
    // No spring has acted yet in the first sub-step: each body falls freely, v = g dt.
    const SceneExpectation& e = ThisScene();
    ScenePtr scene = BuiltScene();
    scene->Step(0.02f);
    for (size_t i = 0; i < e.rigidBodies.size(); ++i) {
        const PhysRigidBody body = scene->rigidBodies[i];
        // 9.81 * 0.02 = 0.1962 downwards, whatever the mass of the body.
        EXPECT_VEC_NEAR(GetVelocity(body), V(0.0f, -9.81f * 0.02f, 0.0f), 1e-6f) << i;
        // The position moves with the velocity already updated in the same step: 0.1962 * 0.02 =
        // 0.003924, the full g dt^2 and not half of it.
        EXPECT_VEC_NEAR(GetPosition(body),
                        e.rigidBodies[i].centre + V(0.0f, -9.81f * 0.0004f, 0.0f), 1e-5f)
            << i;
    }
}

TEST(SetupScene, SpringsJoinTheTablesBodiesWithTheTablesValues) {
    const SceneExpectation& e = ThisScene();
    ScenePtr scene = BuiltScene();
    for (size_t i = 0; i < e.springs.size(); ++i) {
        const SpringExpectation& x = e.springs[i];
        SCOPED_TRACE(::testing::Message() << "spring " << i);
        const SpringController& s = *scene->springs[i];
        EXPECT_EQ(s.GetFirstBody(), scene->rigidBodies[x.firstRigid]);
        if (x.secondRigid >= 0) {
            EXPECT_EQ(s.GetSecondBodyKind(), 0);
            EXPECT_EQ(s.GetSecondRigidBody(), scene->rigidBodies[x.secondRigid]);
            // The handle for the kind of body not in use has to be null; FirstBodyLink relies on
            // that when it compares bodies.
            EXPECT_EQ(s.GetSecondKinematicBody(), nullptr);
        } else {
            EXPECT_EQ(s.GetSecondBodyKind(), 1);
            EXPECT_EQ(s.GetSecondKinematicBody(), scene->kinematicBodies[x.secondKinematic]);
            EXPECT_EQ(s.GetSecondRigidBody(), nullptr);
        }
        EXPECT_VEC_NEAR(s.GetFirstAttachment(), x.firstAttachment, 0.0f);
        EXPECT_VEC_NEAR(s.GetSecondAttachment(), x.secondAttachment, 0.0f);
        EXPECT_EQ(s.GetRestLength(), x.restLength);
        const SpringAlignment a = s.GetAlignment();
        EXPECT_EQ(a.alignFirst, x.alignFirst);
        EXPECT_EQ(a.alignSecond, x.alignSecond);
        // A spring that aligns neither end is not tested for axes or bending values, so the
        // table's entries for them carry no weight there.
        if (x.alignFirst || x.alignSecond) {
            EXPECT_VEC_NEAR(a.firstAxis, x.firstAxis, 1e-7f);
            EXPECT_VEC_NEAR(a.secondAxis, x.secondAxis, 1e-7f);
            EXPECT_EQ(a.lateralStiffness, x.lateralStiffness);
            EXPECT_EQ(a.lateralDamping, x.lateralDamping);
            EXPECT_EQ(a.angularStiffness, x.angularStiffness);
            EXPECT_EQ(a.angularDamping, x.angularDamping);
        }
        const PhysVec start = WorldPoint(s.GetFirstBody(), s.GetFirstAttachment());
        // Measured between the attachments in world space, because the spring's own current length
        // is only read after a controller step in these tests.
        EXPECT_NEAR(Length(SecondEnd(*scene, x, s) - start), x.startLength, 1e-5f);
    }
}

TEST(SetupScene, StiffnessAndDampingShowInTheForceAlongTheSpring) {
    // Along the spring the law hands over k (L - rest) - c (dv . u); the bending terms all act
    // across it. At rest that gives the stiffness; with the first body moving at 10 along u,
    // the damping.
    const SceneExpectation& e = ThisScene();
    for (size_t i = 0; i < e.springs.size(); ++i) {
        const SpringExpectation& x = e.springs[i];
        SCOPED_TRACE(::testing::Message() << "spring " << i);
        // Speed 0 leaves the stiffness term alone and speed 10 adds the damping. With k = 2, L =
        // 5, rest = 4 and c = 0.1 the force along u would be 2 at rest and 2 - 1 = 1 when moving.
        for (float speed : {0.0f, 10.0f}) {
            // The scene is rebuilt for each speed, so the held force starts at zero and contains
            // one call's worth only.
            ScenePtr scene = BuiltScene();
            SpringController& s = *scene->springs[i];
            const PhysRigidBody first = s.GetFirstBody();
            const PhysVec from = WorldPoint(first, s.GetFirstAttachment());
            // u points from the first body towards the second, so a positive force along it pulls
            // the two together, as a stretched spring does.
            const PhysVec u = SafeNormalize(SecondEnd(*scene, x, s) - from);
            AddVelocity(first, speed * u);
            const PhysController link = FirstBodyLink(*scene, static_cast<int>(i));
            ASSERT_NE(link, nullptr);
            ASSERT_EQ(ControllerBody(link), first);
            // Called directly instead of through the scene's Step, which keeps gravity and the
            // other springs out of the held force.
            s.OnControllerStep(link, 0.02f);
            EXPECT_NEAR(s.GetCurrentLength(), x.startLength, 1e-5f);
            // The projection on u drops the bending terms, which act across the spring.
            const float along = Dot(GetHeldForce(first), u);
            EXPECT_NEAR(along, x.stiffness * (x.startLength - x.restLength) - x.damping * speed,
                        2e-6f)
                << "moving at " << speed;
        }
    }
}

TEST(SceneKeys, FirstPFillsTheKitsRigidPoolThenEachPressStoresANull) {
    const SceneExpectation& e = ThisScene();
    ScenePtr scene = BuiltScene();
    const int32_t made = scene->rigidCount;
    // A copy of the handles, to show that filling the table does not move or replace the scene's
    // own bodies.
    std::vector<PhysRigidBody> before(scene->rigidBodies, scene->rigidBodies + made);
    SeedRandom(31337);
    scene->OnKey('p');
    EXPECT_EQ(200 - made, e.spheresOnFirstP);
    // The count includes the failed attempt: with 200 bodies in the pool, one more null is stored
    // in slot 200 and counted. Loops over the table must therefore stop at 200 or test for null.
    EXPECT_EQ(scene->rigidCount, 201);
    for (int32_t slot = 0; slot < made; ++slot) EXPECT_EQ(scene->rigidBodies[slot], before[slot]);
    for (int32_t slot = made; slot < 200; ++slot) {
        const PhysRigidBody sphere = scene->rigidBodies[slot];
        ASSERT_NE(sphere, nullptr) << slot;
        EXPECT_EQ(GetMass(sphere), 0.001f);
        float diameter = 0.0f;
        RewindGeometries(sphere);
        EXPECT_EQ(SphereDiameter(NextGeometry(sphere), &diameter), 1);
        EXPECT_EQ(diameter, 1.5f);
    }
    EXPECT_EQ(scene->rigidBodies[200], nullptr);
    // The null took nothing from the pools: 200 rigid bodies are in use, each with one geometry,
    // plus one geometry for each kinematic body.
    EXPECT_EQ(RigidBodiesUsed(scene->world), 200);
    EXPECT_EQ(GeometriesUsed(scene->world), 200 + scene->kinematicCount);

    // The pool is full already, so this press adds only its null, in slot 201.
    scene->OnKey('p');
    EXPECT_EQ(scene->rigidCount, 202);
    EXPECT_EQ(scene->rigidBodies[201], nullptr);
}

// The expected change of velocity depends on the scene, so a case holds a function that picks it
// from the table's row when the test runs. Lambdas without captures convert to this pointer type.
struct PushCase {
    unsigned char key;
    PhysVec (*expected)(const SceneExpectation&);
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it the raw bytes would be printed, including the address of the function.
void PrintTo(const PushCase& c, std::ostream* os) { *os << "key " << c.key; }

class PushKeys : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushKeys, PushTheFirstRigidBodyByTheImpulseOverItsMassAndLeaveItsSpin) {
    const SceneExpectation& e = ThisScene();
    ScenePtr scene = BuiltScene();
    const PhysRigidBody first = scene->rigidBodies[0];
    // The body is set spinning first, so that a push which resets or changes the spin is noticed.
    // The opposite pairs of impulses leave its velocity at zero, so what is measured after the key
    // is the push alone.
    AddAngularMomentum(first, e.rigidBodies[0].inertia * V(0.0f, 0.4f, -0.2f));
    const PhysVec spin = GetAngularVelocity(first);
    scene->OnKey(GetParam().key);
    const PhysVec dv = GetParam().expected(e);
    // The tolerance grows with the push: one part in 100,000 of its length.
    EXPECT_VEC_NEAR(GetVelocity(first), dv, 1e-5f * Length(dv));
    EXPECT_VEC_NEAR(GetAngularVelocity(first), spin, 1e-7f);
    for (int32_t i = 1; i < scene->rigidCount; ++i)
        EXPECT_VEC_NEAR(GetVelocity(scene->rigidBodies[i]), kZero, 0.0f) << i;
}

// The key's letter becomes the end of the test's name, so the letters must be unique and valid in
// a name.
INSTANTIATE_TEST_SUITE_P(
    Keys, PushKeys,
    ::testing::Values(PushCase{'i', [](const SceneExpectation& e) { return e.pushI; }},
                      PushCase{'o', [](const SceneExpectation& e) { return e.pushO; }},
                      PushCase{'k', [](const SceneExpectation& e) { return e.pushK; }}),
    [](const auto& info) { return std::string(1, info.param.key); });

TEST(SceneKeys, UpperCaseKeysDoNothing) {
    ScenePtr scene = BuiltScene();
    const PhysRigidBody first = scene->rigidBodies[0];
    const int32_t count = scene->rigidCount;
    SeedRandom(9);
    for (unsigned char key : {'P', 'I', 'O', 'K'}) {
        scene->OnKey(key);
        EXPECT_EQ(scene->rigidCount, count) << key;
        EXPECT_VEC_NEAR(GetVelocity(first), kZero, 0.0f) << key;
    }
    EXPECT_EQ(RigidBodiesUsed(scene->world), count);
    // The first number after seed 9 is noted, the seed is set again and the keys are pressed. If
    // one of them had drawn a number, the next draw would be a later one in the sequence.
    SeedRandom(9);
    const int expected = DrawRandom();
    SeedRandom(9);
    for (unsigned char key : {'P', 'I', 'O', 'K'}) scene->OnKey(key);
    EXPECT_EQ(DrawRandom(), expected);
}

}  // namespace
