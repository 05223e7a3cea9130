/*
 * Implements the vector, quaternion, matrix and colour arithmetic that needs more than a line.
 * Mat4 is stored as m[column][row] and multiplies column vectors, so a * b applies b first.
 * Rotations and TRS take z as forward, while LookAt, Perspective and Ortho follow the OpenGL
 * convention: the camera looks down -z and clip depth runs from -1 to 1.
 */
#include "core/Math.h"

#include <algorithm>

namespace rb {

// Steps from `from` towards `to` without overshooting: from x = 0 to x = 10 with a limit of 4, the
// offset is scaled by 4/10 and the result is x = 4. The tiny-length test also keeps the division
// away from zero.
Vec3 ClampedTowards(Vec3 from, Vec3 to, float maxDistance) {
    Vec3 d = to - from;
    float len = d.Length();
    if (len <= maxDistance || len <= 1e-12f) return to;
    return from + d * (maxDistance / len);
}

// The axis need not be of unit length. A quaternion holds the half angle: 90 degrees about up
// gives about (0, 0.707, 0, 0.707).
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 e) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(e.y, Vec3::Up()) * AngleAxis(e.x, Vec3::Right()) * AngleAxis(e.z, Vec3::Forward());
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to carry a direction; dividing would blow up rounding noise.
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

// Returns 0 to 180 degrees. q and -q are the same rotation, hence the absolute value; the min
// keeps rounding above 1 from making acos return NaN.
float Angle(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, d)) * kRad2Deg;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
    Vec3 r = *this * Vec3::Right(), u = *this * Vec3::Up(), f = *this * Vec3::Forward();
    // R[1][2] (row 1, column 2) = f.y = -sin(x)
    float sx = Clamp(-f.y, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        // f.x and f.z are sin(y) and cos(y), both times cos(x), which cancels in atan2; r.y and
        // u.y give z in the same way.
        ey = std::atan2(f.x, f.z);
        ez = std::atan2(r.y, u.y);
    } else {
        // At a pitch of about 90 degrees either way cos(x) vanishes, and y and z turn about the
        // same axis. The whole turn goes into y, and z is set to 0.
        ey = std::atan2(-r.z, r.x);
        ez = 0;
    }
    auto wrap = [](float deg) {
        float v = std::fmod(deg, 360.0f);
        if (v < 0) v += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
        if (v >= 360.0f) v -= 360.0f;
        return v;
    };
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

// Builds the rotation that takes z to `forward` and keeps y as close to `up` as it can; a zero
// `forward` gives the identity.
Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    // `up` is parallel to `forward` and yields no side vector, so the right axis takes its place.
    if (r.SqrLength() < 1e-10f) r = Cross(Vec3::Right(), f);
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    // Matrix with columns r, u, f to quaternion.
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves for a component that is well away from zero first, since s is four times
    // it and divides the others. A half turn about y has trace -1, which would make s zero here;
    // the m11 branch gets s = 4 and y = 1 instead.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (u.z - f.y) / s;
        q.y = (f.x - r.z) / s;
        q.z = (r.y - u.x) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q.w = (u.z - f.y) / s;
        q.x = 0.25f * s;
        q.y = (u.x + r.y) / s;
        q.z = (f.x + r.z) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q.w = (f.x - r.z) / s;
        q.x = (u.x + r.y) / s;
        q.y = 0.25f * s;
        q.z = (f.y + u.z) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q.w = (r.y - u.x) / s;
        q.x = (f.x + r.z) / s;
        q.y = (f.y + u.z) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Dot(a, b);
    if (d > 0.999999f) return Identity();
    // Opposite directions: the cross product and 1 + d both vanish, so a half turn about an axis
    // perpendicular to `a` is used. Right x a fails when `a` lies along right, and then up x a
    // serves.
    if (d < -0.999999f) {
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle); normalised, these are the
    // sine and cosine of half the angle.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b leaves its rotation unchanged and makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations: sin(th) is close to zero, and a straight blend is accurate enough.
    if (d > 0.9995f) {
        return Quat{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)}.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // Column c of the result is `a` applied to column c of `b`.
            for (int k = 0; k < 4; ++k) s += a.m[k][row] * b.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

// w = 1 lets the translation column act. The division matters for projections; a w near zero
// leaves the result undivided.
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    if (std::fabs(r.w) > 1e-12f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

// w = 0 drops the translation, so directions are only rotated and scaled.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

// Scales first, then rotates, then translates: with scale 2, no rotation and translation 5 along
// x, the point x = 1 lands on 7.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Vec3 r = q * Vec3{1, 0, 0}, u = q * Vec3{0, 1, 0}, f = q * Vec3{0, 0, 1};
    Mat4 out;
    out.m[0][0] = r.x * s.x;
    out.m[0][1] = r.y * s.x;
    out.m[0][2] = r.z * s.x;
    out.m[0][3] = 0;
    out.m[1][0] = u.x * s.y;
    out.m[1][1] = u.y * s.y;
    out.m[1][2] = u.z * s.y;
    out.m[1][3] = 0;
    out.m[2][0] = f.x * s.z;
    out.m[2][1] = f.y * s.z;
    out.m[2][2] = f.z * s.z;
    out.m[2][3] = 0;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    out.m[3][3] = 1;
    return out;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 out;
    out.m[0][0] = t / aspect;
    out.m[1][1] = t;
    out.m[2][2] = (f + n) / (n - f);
    // Makes clip w equal to -z, the depth in front of the camera; after the divide, z = -n lands
    // on -1 and z = -f on 1.
    out.m[2][3] = -1;
    out.m[3][2] = 2 * f * n / (n - f);
    out.m[3][3] = 0;
    return out;
}

// Maps the box linearly onto -1 to 1 on each axis: with l = 0 and r = 800, x = 400 gives 0.
// Opposite sides must differ.
Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 out;
    out.m[0][0] = 2 / (r - l);
    out.m[1][1] = 2 / (t - b);
    out.m[2][2] = -2 / (f - n);
    out.m[3][0] = -(r + l) / (r - l);
    out.m[3][1] = -(t + b) / (t - b);
    out.m[3][2] = -(f + n) / (f - n);
    return out;
}

// `up` must not be parallel to the view direction, or the side vector vanishes.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = (target - eye).Normalized();
    Vec3 s = Cross(f, up).Normalized();
    Vec3 u = Cross(s, f);
    Mat4 out;
    out.m[0][0] = s.x;
    out.m[1][0] = s.y;
    out.m[2][0] = s.z;
    out.m[0][1] = u.x;
    out.m[1][1] = u.y;
    out.m[2][1] = u.z;
    out.m[0][2] = -f.x;
    out.m[1][2] = -f.y;
    out.m[2][2] = -f.z;
    // Moves the eye to the origin, measured along the camera's own axes.
    out.m[3][0] = -Dot(s, eye);
    out.m[3][1] = -Dot(u, eye);
    out.m[3][2] = Dot(f, eye);
    return out;
}

// Inverts by cofactors: `inv` is the adjugate, and dividing it by the determinant gives the
// inverse.
Mat4 Mat4::Inverse() const {
    const float* a = Data();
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
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 out;
    // Treated as singular: the caller gets a default-constructed matrix. The limit is absolute, so
    // a uniform scale of 1e-7 (determinant 1e-21) falls under it too.
    if (std::fabs(det) < 1e-20f) return out;
    float id = 1.0f / det;
    float* o = &out.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
    return out;
}

// Red is in bits 16 to 23, blue in the lowest eight: 0xff8000 gives 1, about 0.502 and 0. Higher
// bits are ignored.
Color Color::Hex(unsigned rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

}  // namespace rb
