/*
 * Parses hex colours and supplies scalar, vector and quaternion helpers on top of glm, with angles
 * passed in and out as degrees. Wrapping rests on Repeat, which PingPong, DeltaAngle and ToEuler
 * all use. Several helpers answer degenerate input, such as a zero-length vector, with a fixed
 * fallback instead of dividing by zero.
 */
#include "engine/core/Math.h"

#include <cstdio>
#include <cstring>

namespace engine {

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    const size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha starts opaque for the six-digit form: "#FF8000" gives 255, 128, 0, 255. `out` is
    // written only once all pairs have parsed.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char pair[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(pair, &end, 16));
        if (end != pair + 2) return false;
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

namespace Mathf {
float Repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor rounds down, so negatives wrap upwards: Repeat(-30, 360) = -30 + 360 = 330. The clamp
    // catches rounding just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // PingPong(5, 3) wraps to 5 within 6, then gives 3 - |5 - 3| = 1, on the way back down.
    return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Takes the shorter way round: from 350 to 10 the wrapped difference is 20, from 10 to 350 it
    // is 340 and becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}
}  // namespace Mathf

namespace Vec {
float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float a = Angle(from, to);
    // The axis decides only the sign; the size is the full angle between the vectors.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    const float len2 = glm::dot(normal, normal);
    if (len2 < 1e-15f) return v;
    // Dividing by the squared length means the normal needn't be a unit vector.
    return v - normal * (glm::dot(v, normal) / len2);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // Returns the target itself when it is within reach, so a step can't overshoot.
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
}
}  // namespace Vec

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec::Normalized(axis));
}
Quaternion Euler(const Vector3& d) {
    // The rightmost factor acts first: z, then x, then y. ToEuler depends on this order.
    return AngleAxis(d.y, Vec::Up()) * AngleAxis(d.x, Vec::Right()) * AngleAxis(d.z, Vec::Forward());
}
Vector3 ToEuler(const Quaternion& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; element (row 1, col 2) = -sin(x)
    const float sx = Mathf::Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and can't be told apart,
        // so z is set to 0 and y carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) { return Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f); };
    Vector3 e(wrap(x), wrap(y), wrap(z));
    // An angle that rounding left just under 360 is reported as 0.
    for (int i = 0; i < 3; ++i)
        if (e[i] >= 360.0f - 1e-4f) e[i] = 0.0f;
    return e;
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec::Normalized(forward);
    if (glm::length(f) < 0.5f) return Identity();
    Vector3 r = glm::cross(up, f);
    // `up` parallel to the view direction gives no sideways vector, so another helper axis is
    // chosen, Right if the view is nearly vertical.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? Vec::Up() : Vec::Right(), f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. Angles below roughly 0.16 degrees
    // come out as 0.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // With 90 degrees to go and 30 allowed, the fraction is 1/3. The test above also keeps a zero
    // angle out of the division.
    return glm::slerp(from, to, maxDegrees / angle);
}
}  // namespace Quat

}  // namespace engine
