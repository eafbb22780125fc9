// The viewer's free-flying eye: a position and a frame of three unit vectors. Turns are
// about the camera's own axes, in degrees; moves are in scene units.
#pragma once

struct Vec3 {
    float x, y, z;
};

Vec3 MakeVec3(float x, float y, float z);
Vec3 Vec3Scale(Vec3 v, float factor);
Vec3 Vec3Add(Vec3 a, Vec3 b);
Vec3 Vec3Sub(Vec3 a, Vec3 b);
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);  // in double, rounded once
Vec3 Vec3Normalize(Vec3 v);  // in double; (0, 0, 0) only for a length of exactly 0

class Camera {
public:
    Camera();

    void Move(Vec3 offset);
    void Pitch(float degrees);  // positive looks up
    void Yaw(float degrees);    // positive turns left
    void Roll(float degrees);   // positive turns the picture clockwise
    void ApplyView() const;     // multiplies the current matrix by the look-at transform
    void MoveForward(float distance);  // positive moves the eye backwards
    void Strafe(float distance);       // positive moves right
    void MoveUp(float distance);

    // right = view x up and up = right x view, within float rounding.
    Vec3 view;
    Vec3 right;
    Vec3 up;
    Vec3 position;
};
