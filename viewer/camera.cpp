/*
 * Keeps a viewer's position and three axes, and turns them into an OpenGL view transform. Turns
 * mix two axes by sine and cosine, then rebuild a third vector by cross product, so the frame
 * stays close to orthonormal over many small turns. Moves shift the position along the current
 * axes, so their effect depends on the turns made before.
 */
#include "camera.h"

#include <cmath>

#include <GL/glu.h>

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;

struct SineCosine {
    float s, c;
};

// In double, each rounded to float before it scales a vector.
SineCosine Turn(float degrees) {
    const double theta = static_cast<double>(degrees) * kRadiansPerDegree;
    return {static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta))};
}
}  // namespace

Vec3 MakeVec3(float x, float y, float z) { return Vec3{x, y, z}; }
Vec3 Vec3Scale(Vec3 v, float factor) { return Vec3{v.x * factor, v.y * factor, v.z * factor}; }
Vec3 Vec3Add(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Vec3Sub(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    return Vec3{static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
                static_cast<float>(ax * by - ay * bx)};
}

Vec3 Vec3Normalize(Vec3 v) {
    const double x = v.x, y = v.y, z = v.z;
    const double length = std::sqrt(z * z + y * y + x * x);
    // Only an exact zero is caught, which avoids dividing by zero.
    if (length == 0.0) return Vec3{0.0f, 0.0f, 0.0f};
    const double inv = 1.0 / length;
    return Vec3{static_cast<float>(x * inv), static_cast<float>(y * inv),
                static_cast<float>(z * inv)};
}

Camera::Camera()
    : view{0.0f, 0.0f, -1.0f}, right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f}, position{0.0f, 0.0f, 0.0f} {}

void Camera::Move(Vec3 offset) { position = Vec3Add(position, offset); }

// Each turn normalises the vector it turns and rebuilds one other from it; the third stays.
void Camera::Pitch(float degrees) {
    const SineCosine t = Turn(degrees);
    view = Vec3Normalize(Vec3Add(Vec3Scale(view, t.c), Vec3Scale(up, t.s)));
    // The negated product is right x view: at the start pose view x right is (0, -1, 0), so up
    // comes out as (0, 1, 0).
    up = Vec3Scale(Vec3Cross(view, right), -1.0f);
}

void Camera::Yaw(float degrees) {
    const SineCosine t = Turn(degrees);
    // A positive angle turns left: 90 degrees from the start pose gives view (-1, 0, 0).
    view = Vec3Normalize(Vec3Sub(Vec3Scale(view, t.c), Vec3Scale(right, t.s)));
    right = Vec3Cross(view, up);
}

void Camera::Roll(float degrees) {
    const SineCosine t = Turn(degrees);
    right = Vec3Normalize(Vec3Add(Vec3Scale(right, t.c), Vec3Scale(up, t.s)));
    up = Vec3Scale(Vec3Cross(view, right), -1.0f);
}

void Camera::ApplyView() const {
    // gluLookAt takes a point to look at, not a direction.
    const Vec3 centre = Vec3Add(position, view);
    gluLookAt(position.x, position.y, position.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

// A positive distance moves against view: from the start pose, 5 leads to (0, 0, 5).
void Camera::MoveForward(float distance) { position = Vec3Add(position, Vec3Scale(view, -distance)); }
void Camera::Strafe(float distance) { position = Vec3Add(position, Vec3Scale(right, distance)); }
void Camera::MoveUp(float distance) { position = Vec3Add(position, Vec3Scale(up, distance)); }
