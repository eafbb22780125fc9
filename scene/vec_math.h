// Vector arithmetic on the kit's PhysVec, in 32-bit floats; the fourth word carries nothing.
#pragma once

#include <cmath>

#include "kit/phys_kit.h"

inline PhysVec MakePhysVec(float x, float y, float z) { return PhysVec{x, y, z, 0.0f}; }

inline PhysVec operator+(const PhysVec& a, const PhysVec& b) {
    return MakePhysVec(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline PhysVec operator-(const PhysVec& a, const PhysVec& b) {
    return MakePhysVec(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline PhysVec operator-(const PhysVec& v) { return MakePhysVec(-v.x, -v.y, -v.z); }
inline PhysVec operator*(float s, const PhysVec& v) { return MakePhysVec(s * v.x, s * v.y, s * v.z); }

inline float Dot(const PhysVec& a, const PhysVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline PhysVec Cross(const PhysVec& a, const PhysVec& b) {
    return MakePhysVec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// R applied to v of the body's frame: v.x col[0] + v.y col[1] + v.z col[2].
inline PhysVec Rotate(const PhysRotation& r, const PhysVec& v) {
    return v.x * r.col[0] + v.y * r.col[1] + v.z * r.col[2];
}

// A squared length below this counts as zero: ends closer than about 0.001 coincide.
constexpr float kSafeLengthSquared = 1e-6f;

// 0 for a squared length below 1e-6, else the length. NaN stays NaN.
inline float SafeLength(const PhysVec& v) {
    const float s = Dot(v, v);
    return s < kSafeLengthSquared ? 0.0f : std::sqrt(s);
}

// (0, 0, 0) for a squared length below 1e-6, else each component times 1 / length.
inline PhysVec SafeNormalize(const PhysVec& v) {
    const float length = SafeLength(v);
    if (length == 0.0f) return MakePhysVec(0.0f, 0.0f, 0.0f);
    const float r = 1.0f / length;
    return r * v;
}
