// Replays recorded matrix calls the way OpenGL applies them, so that a test can ask where a
// drawn solid or line ends up instead of only how the calls read. Matrices are column-major
// as OpenGL keeps them, in double.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "recorder/gl_recorder.h"

namespace glrec {

struct Mat4 {
    std::array<double, 16> m;  // column-major: m[col * 4 + row]
};

struct Point {
    double x, y, z;
};

inline Mat4 Identity() {
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
    return r;
}

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

inline Point Apply(const Mat4& a, const Point& p) {
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = 0.0;
        for (int k = 0; k < 4; ++k) out[row] += a.m[k * 4 + row] * v[k];
    }
    return Point{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// glRotatef's matrix: angle in degrees about the normalised axis.
inline Mat4 Rotation(double degrees, double x, double y, double z) {
    const double n = std::sqrt(x * x + y * y + z * z);
    x /= n;
    y /= n;
    z /= n;
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    Mat4 r = Identity();
    r.m[0] = x * x * t + c;
    r.m[1] = y * x * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    return r;
}

inline Mat4 Translation(double x, double y, double z) {
    Mat4 r = Identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

inline Mat4 Scaling(double x, double y, double z) {
    Mat4 r = Identity();
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// A solid, a tube or a line strip, with the modelview matrix in force when it was drawn.
struct Drawn {
    const Call* call;
    Mat4 matrix;
    int depth;                  // pushes in force, counted from the start of the replay
    std::vector<Point> points;  // a line strip's vertices, as given
};

// Walks the calls from an identity matrix.
inline std::vector<Drawn> Replay(const std::vector<Call>& calls) {
    std::vector<Mat4> stack{Identity()};
    std::vector<Drawn> out;
    for (const Call& c : calls) {
        Mat4& top = stack.back();
        switch (c.fn) {
            case Fn::glPushMatrix: stack.push_back(top); break;
            case Fn::glPopMatrix:
                if (stack.size() > 1) stack.pop_back();
                break;
            case Fn::glLoadIdentity: top = Identity(); break;
            case Fn::glMultMatrixf: {
                Mat4 m;
                for (int i = 0; i < 16; ++i) m.m[i] = c.values.at(i);
                top = top * m;
                break;
            }
            case Fn::glRotatef: top = top * Rotation(c.Num(0), c.Num(1), c.Num(2), c.Num(3)); break;
            case Fn::glTranslatef: top = top * Translation(c.Num(0), c.Num(1), c.Num(2)); break;
            case Fn::glScalef: top = top * Scaling(c.Num(0), c.Num(1), c.Num(2)); break;
            case Fn::glutSolidCube:
            case Fn::glutSolidSphere:
            case Fn::gluCylinder:
            case Fn::glBegin:
                out.push_back(Drawn{&c, top, static_cast<int>(stack.size()) - 1, {}});
                break;
            case Fn::glVertex3f:
                if (!out.empty() && out.back().call->fn == Fn::glBegin)
                    out.back().points.push_back(Point{c.Num(0), c.Num(1), c.Num(2)});
                break;
            default: break;
        }
    }
    return out;
}

inline double Distance(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

}  // namespace glrec
