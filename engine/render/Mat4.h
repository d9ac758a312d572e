/*
 * Builds and combines the matrices that take points between spaces. The factories start from the
 * identity and write only the cells they change, the product chains them, and TransformPoint or
 * Inverse then uses the result. Everything returns a new value, so no operand is altered.
 */
#pragma once
// A 4x4 matrix, column-major (m[col*4+row]) as GL wants it. Enough for 2D cameras: ortho, translate, scale.
#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace eng {

struct Mat4 {
    // The identity is the default, which the factories and the singular case of Inverse depend on.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Takes the row first although storage goes by columns: at(0, 3), the x translation, is m[12].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    const float* data() const { return m.data(); }
    bool operator==(const Mat4&) const = default;

    static Mat4 Identity() { return {}; }
    // Maps the box to -1..1 on each axis: with left 0 and right 540, x = 0 gives -1, 270 gives 0
    // and 540 gives 1. Opposite edges must differ, or the divisions are by zero.
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ = -1, float farZ = 1) {
        Mat4 r;
        r.at(0, 0) = 2 / (right - left);
        r.at(1, 1) = 2 / (top - bottom);
        // The minus sign flips z, as GL's convention looks down the negative axis: with the
        // default range, z = 0.5 becomes -0.5.
        r.at(2, 2) = -2 / (farZ - nearZ);
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
    static Mat4 Translate(float x, float y, float z = 0) {
        Mat4 r;
        r.at(0, 3) = x;
        r.at(1, 3) = y;
        r.at(2, 3) = z;
        return r;
    }
    static Mat4 Scale(float x, float y, float z = 1) {
        Mat4 r;
        r.at(0, 0) = x;
        r.at(1, 1) = y;
        r.at(2, 2) = z;
        return r;
    }
    // Turns counter-clockwise where y points up: 90 degrees takes (1, 0) to (0, 1), within float
    // rounding.
    static Mat4 RotateZ(float degrees) {
        float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
        Mat4 r;
        r.at(0, 0) = c;
        r.at(0, 1) = -s;
        r.at(1, 0) = s;
        r.at(1, 1) = c;
        return r;
    }
    // The right-hand matrix acts first. Translate(10, 0) * Scale(2, 2) takes x = 3 to 16, while
    // the other order takes it to 26.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    // Transforms a point (w = 1) and divides by w.
    Vec3 TransformPoint(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        // Affine matrices have w = 1 and skip the division. A w close to zero has no usable
        // quotient, so the point is returned undivided.
        if (std::fabs(w) > 1e-20f && w != 1.0f) return {x / w, y / w, z / w};
        return {x, y, z};
    }
    // General inverse (cofactors); the identity when singular.
    Mat4 Inverse() const {
        // inv receives the adjugate in the same column-major layout, still to be divided by the
        // determinant. Each entry is a signed 3x3 determinant of the cells outside one row and one
        // column, so a changed sign or index spoils only some inputs; multiplying the result by
        // the original is a good check.
        const float* a = m.data();
        float inv[16];
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
                 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
                 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
                 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
                 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
                 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
                 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
                 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
                 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
                  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
                 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
                 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
                  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
                  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // The first column of the matrix times the first row of the adjugate gives the
        // determinant, so no further minors are needed.
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        // A flattening matrix such as Scale(0, 1) has determinant 0 and yields the identity. The
        // caller gets no other sign of it, so one that must know has to test beforehand.
        if (std::fabs(det) < 1e-30f) return {};
        Mat4 r;
        for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
        return r;
    }
};

}  // namespace eng
