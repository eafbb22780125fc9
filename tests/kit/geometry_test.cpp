// Geometries: a new one, the three shapes and their size queries, the shapes that
// collision really uses, and the cursor walk over a body's geometries.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit_world.h"

namespace {

enum class Shape { kNew, kBox, kBoxOfSize, kSphere, kCylinder, kBoxThenSphere, kSphereThenBox };

struct ShapeCase {
    const char* name;
    Shape shape;
    // What the queries report: -1 where the query must return 0 and write nothing.
    PhysVec boxSize;
    float sphereDiameter;
    float cylinderDiameter, cylinderHeight;
    float restHeight;  // centre above the floor's top once the body has come to rest
};

void Shape(PhysGeometry g, const ShapeCase& c) {
    switch (c.shape) {
        case Shape::kNew: break;
        case Shape::kBox: MakeBox(g, c.boxSize.x, c.boxSize.y, c.boxSize.z); break;
        case Shape::kBoxOfSize: MakeBoxOfSize(g, &c.boxSize); break;
        case Shape::kSphere: MakeSphere(g, c.sphereDiameter); break;
        case Shape::kCylinder: MakeCylinder(g, c.cylinderDiameter, c.cylinderHeight); break;
        case Shape::kBoxThenSphere:
            MakeBox(g, 3.0f, 3.0f, 3.0f);
            MakeSphere(g, c.sphereDiameter);
            break;
        case Shape::kSphereThenBox:
            MakeSphere(g, 4.0f);
            MakeBox(g, c.boxSize.x, c.boxSize.y, c.boxSize.z);
            break;
    }
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, QueriesReportTheShapeAndCollisionUsesIt) {
    const ShapeCase& c = GetParam();
    KitWorld kit;
    const PhysRigidBody body = CreateRigidBody(kit.world);
    const PhysGeometry g = AddGeometry(body);
    ASSERT_NE(g, nullptr);
    Shape(g, c);
    RefreshBounds(body);

    const PhysVec untouched = V(-7.0f, -7.0f, -7.0f);
    PhysVec size = untouched;
    float diameter = -7.0f, cylinderDiameter = -7.0f, height = -7.0f;
    const bool box = c.boxSize.x >= 0.0f;
    const bool sphere = c.sphereDiameter >= 0.0f;
    const bool cylinder = c.cylinderDiameter >= 0.0f;
    EXPECT_EQ(BoxSize(g, &size), box ? 1 : 0);
    EXPECT_VEC_NEAR(size, box ? c.boxSize : untouched, 0.0f);
    EXPECT_EQ(SphereDiameter(g, &diameter), sphere ? 1 : 0);
    EXPECT_EQ(diameter, sphere ? c.sphereDiameter : -7.0f);
    EXPECT_EQ(CylinderSize(g, &cylinderDiameter, &height), cylinder ? 1 : 0);
    EXPECT_EQ(cylinderDiameter, cylinder ? c.cylinderDiameter : -7.0f);
    EXPECT_EQ(height, cylinder ? c.cylinderHeight : -7.0f);

    // Centred on the body, aligned with its axes.
    const PhysTransform t = GetGeometryTransform(g);
    ExpectRotationNear(t.rotation, IdentityRotation(), 0.0f);
    EXPECT_VEC_NEAR(t.position, V(0, 0, 0), 0.0f);

    // Dropped on the floor it comes to rest on the shape the queries describe. Within 2 cm:
    // a cylinder on its end may settle a little tilted; a wrong axis or a half size for a
    // full one is off by a quarter or more.
    const PhysVec start = V(0.0f, kFloorTop + c.restHeight + 0.3f, 0.0f);
    SetPosition(body, &start);
    ASSERT_TRUE(kit.RestUntilAsleep(body));
    EXPECT_NEAR(GetPosition(body).y, kFloorTop + c.restHeight, 0.02f);
    EXPECT_NEAR(GetPosition(body).x, 0.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ShapeTest,
    ::testing::Values(
        ShapeCase{"NewGeometryIsAUnitBox", Shape::kNew, V(1, 1, 1), -1, -1, -1, 0.5f},
        ShapeCase{"Box", Shape::kBox, V(3, 0.5f, 2), -1, -1, -1, 0.25f},
        ShapeCase{"BoxOfSize", Shape::kBoxOfSize, V(1.5f, 2.5f, 0.75f), -1, -1, -1, 1.25f},
        ShapeCase{"Sphere", Shape::kSphere, V(-1, -1, -1), 1.5f, -1, -1, 0.75f},
        ShapeCase{"CylinderStandsOnItsEnd", Shape::kCylinder, V(-1, -1, -1), -1, 1.0f, 3.0f,
                  1.5f},
        ShapeCase{"ReshapedBoxIsNoLongerABox", Shape::kBoxThenSphere, V(-1, -1, -1), 2.0f, -1,
                  -1, 1.0f},
        ShapeCase{"ReshapedSphereIsNoLongerASphere", Shape::kSphereThenBox, V(2, 1, 2), -1, -1,
                  -1, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryTest, ABodyRestsOnTheUnionOfItsGeometries) {
    KitWorld kit;
    const PhysRigidBody body = CreateRigidBody(kit.world);
    MakeBox(AddGeometry(body), 6.0f, 1.0f, 1.0f);
    MakeSphere(AddGeometry(body), 2.0f);
    const PhysGeometry longest = AddGeometry(body);
    MakeCylinder(longest, 0.5f, 3.0f);
    RefreshBounds(body);
    const PhysVec start = V(0.0f, kFloorTop + 2.0f, 0.0f);
    SetPosition(body, &start);
    ASSERT_TRUE(kit.RestUntilAsleep(body));
    // The cylinder reaches lowest: 1.5 below the centre.
    EXPECT_NEAR(GetPosition(body).y, kFloorTop + 1.5f, 0.02f);

    // Reshaped to a small sphere, it no longer holds the body up: the big sphere does.
    MakeSphere(longest, 1.0f);
    RefreshBounds(body);
    const PhysVec here = GetPosition(body);
    SetPosition(body, &here);
    ASSERT_TRUE(kit.RestUntilAsleep(body));
    EXPECT_NEAR(GetPosition(body).y, kFloorTop + 1.0f, 0.02f);
}

// The cursor hands out a body's geometries in the order added, then null, for rigid and
// kinematic bodies alike.
template <class Body>
void WalkTwice(Body body, const std::vector<PhysGeometry>& added) {
    EXPECT_EQ(GeometryCount(body), static_cast<int32_t>(added.size()));
    for (int pass = 0; pass < 2; ++pass) {
        RewindGeometries(body);
        std::vector<PhysGeometry> walked;
        for (int i = 0; i < GeometryCount(body); ++i) walked.push_back(NextGeometry(body));
        EXPECT_EQ(walked, added) << "pass " << pass;
        EXPECT_EQ(NextGeometry(body), nullptr);
        EXPECT_EQ(NextGeometry(body), nullptr);
    }
}

TEST(GeometryTest, TheCursorWalksGeometriesInTheOrderAdded) {
    KitWorld kit;
    const PhysRigidBody rigid = CreateRigidBody(kit.world);
    const PhysKinematicBody kinematic = CreateKinematicBody(kit.world);
    std::vector<PhysGeometry> rigidAdded, kinematicAdded;
    WalkTwice(rigid, rigidAdded);
    for (int i = 0; i < 3; ++i) {
        // Interleaved, so that the bodies' lists must stay apart.
        rigidAdded.push_back(AddGeometry(rigid));
        kinematicAdded.push_back(AddGeometry(kinematic));
        WalkTwice(rigid, rigidAdded);
        WalkTwice(kinematic, kinematicAdded);
    }
    MakeSphere(rigidAdded[1], 1.0f);
    MakeCylinder(kinematicAdded[0], 1.0f, 2.0f);
    WalkTwice(rigid, rigidAdded);
    WalkTwice(kinematic, kinematicAdded);
    // The walk is the body's own: walking one body leaves the other's cursor alone.
    RewindGeometries(rigid);
    RewindGeometries(kinematic);
    EXPECT_EQ(NextGeometry(rigid), rigidAdded[0]);
    EXPECT_EQ(NextGeometry(kinematic), kinematicAdded[0]);
    EXPECT_EQ(NextGeometry(rigid), rigidAdded[1]);
    EXPECT_EQ(NextGeometry(kinematic), kinematicAdded[1]);
}

}  // namespace
