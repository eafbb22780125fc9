// Draws every body as a lit solid in its kit pose, then every spring. Reads the scene and
// the kit and changes neither, apart from each drawn body's geometry cursor.
#include <GL/glut.h>

#include <cstring>

#include "physics_scene.h"

namespace {
const GLfloat g_materialSpecular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
const GLfloat g_materialShininess = 0.0f;
const GLfloat g_rigidBodyAmbient[4] = {0.5f, 0.5f, 0.8f, 1.0f};      // bluish
const GLfloat g_kinematicBodyAmbient[4] = {0.8f, 0.5f, 0.5f, 1.0f};  // reddish

constexpr GLint kSlices = 8;
constexpr GLint kStacks = 8;

template <class Body, class Transform>
void DrawBody(PhysicsScene& scene, Body body, Transform transformOf) {
    glPushMatrix();
    scene.ApplyBodyTransform(transformOf(body));
    RewindGeometries(body);
    for (int32_t j = 0; j < GeometryCount(body); ++j) scene.DrawGeometry(NextGeometry(body));
    glPopMatrix();
}
}  // namespace

void PhysicsScene::Draw() {
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, g_materialSpecular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &g_materialShininess);
    glPushMatrix();
    // The springs of the previous frame left lighting off.
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // The body loops run to the capacities: every handle lies below them, also when
    // refusals stored as nulls have pushed the counters past them.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, g_rigidBodyAmbient);
    for (int32_t i = 0; i < rigidCapacity; ++i) {
        if (!rigidBodies[i]) continue;
        DrawBody(*this, rigidBodies[i], [](PhysRigidBody b) { return GetTransform(b); });
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, g_kinematicBodyAmbient);
    for (int32_t i = 0; i < kinematicCapacity; ++i) {
        if (!kinematicBodies[i]) continue;
        DrawBody(*this, kinematicBodies[i],
                 [](PhysKinematicBody b) { return GetKinematicTransform(b); });
    }
    for (int32_t i = 0; i < springCount; ++i)
        if (springs[i]) DrawSpring(springs[i]);
    glPopMatrix();
}

void PhysicsScene::DrawGeometry(PhysGeometry geometry) {
    // A geometry has one shape, so at most one of these draws.
    PhysVec size;
    if (BoxSize(geometry, &size) == 1) DrawBox(GetGeometryTransform(geometry), size);
    float diameter;
    if (SphereDiameter(geometry, &diameter) == 1) {
        glPushMatrix();
        ApplyBodyTransform(GetGeometryTransform(geometry));
        const float radius = diameter * 0.5f;
        glutSolidSphere(radius, kSlices, kStacks);
        glPopMatrix();
    }
    float height;
    if (CylinderSize(geometry, &diameter, &height) == 1)
        DrawCapsule(GetGeometryTransform(geometry), diameter, height);
}

void PhysicsScene::DrawBox(PhysTransform transform, PhysVec size) {
    glPushMatrix();
    ApplyBodyTransform(transform);
    glScalef(size.x, size.y, size.z);  // full sizes: GLUT's cube has edge 1
    glutSolidCube(1.0);
    glPopMatrix();
}

// A tube along the geometry's y axis from -height/2 to height/2, closed by two spheres.
void PhysicsScene::DrawCapsule(PhysTransform transform, float diameter, float height) {
    glPushMatrix();
    ApplyBodyTransform(transform);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 0.0f, -0.5f * height);
    const float radius = diameter * 0.5f;
    // A fresh quadric is in GLU's default state; freeing it at once keeps memory flat. Out
    // of memory there is none, and the tube is left out.
    if (GLUquadric* quadric = gluNewQuadric()) {
        gluCylinder(quadric, radius, radius, height, kSlices, kStacks);
        gluDeleteQuadric(quadric);
    }
    glutSolidSphere(radius, kSlices, kStacks);
    glTranslatef(0.0f, 0.0f, height);
    glutSolidSphere(radius, kSlices, kStacks);
    glPopMatrix();
}

void PhysicsScene::ApplyBodyTransform(PhysTransform transform) {
    static_assert(sizeof(PhysTransform) == 16 * sizeof(GLfloat), "PhysTransform is a 4x4 matrix");
    GLfloat matrix[16];
    std::memcpy(matrix, &transform, sizeof matrix);
    // The bottom row must be (0, 0, 0, 1) whatever the kit keeps in the fourth words.
    matrix[3] = 0.0f;
    matrix[7] = 0.0f;
    matrix[11] = 0.0f;
    matrix[15] = 1.0f;
    glMultMatrixf(matrix);
}
