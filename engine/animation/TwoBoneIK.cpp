#include "engine/animation/TwoBoneIK.h"

#include "engine/core/Transform.h"

namespace engine::TwoBoneIK {

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 f = Vec::Normalized(from), t = Vec::Normalized(to);
    if (glm::length(f) < 0.5f || glm::length(t) < 0.5f) return Quat::Identity();
    const float d = glm::dot(f, t);
    if (d > 1.0f - 1e-7f) return Quat::Identity();
    if (d < -1.0f + 1e-6f) {
        // Half a turn about any axis perpendicular to `from`.
        Vector3 axis = glm::cross(Vec::Right(), f);
        if (glm::length(axis) < 1e-3f) axis = glm::cross(Vec::Up(), f);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    const Vector3 c = glm::cross(f, t);
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

namespace {
Vector3 AnyPerpendicular(const Vector3& dir) {
    Vector3 p = glm::cross(dir, Vec::Up());
    if (glm::length(p) < 1e-3f) p = glm::cross(dir, Vec::Right());
    return glm::normalize(p);
}
}  // namespace

void Solve(Transform* upper, Transform* middle, Transform* end, const Vector3& target, const Vector3& pole) {
    const Vector3 a = upper->position();
    const Vector3 b = middle->position();
    const Vector3 c = end->position();
    const float l1 = glm::length(b - a);
    const float l2 = glm::length(c - b);
    const Vector3 toTarget = target - a;
    const float dist = glm::length(toTarget);
    if (l1 < 1e-6f || l2 < 1e-6f || dist < 1e-6f) return;
    const Vector3 dir = toTarget / dist;

    // Keep a hair of bend at full reach so the bend plane stays defined.
    const float reach = l1 + l2;
    const float d = Mathf::Clamp(dist, std::fabs(l1 - l2) + 1e-5f * reach, reach * (1.0f - 1e-6f));

    Vector3 bend = pole - dir * glm::dot(pole, dir);
    if (glm::length(bend) < 1e-5f * reach) {
        const Vector3 current = b - a;
        bend = current - dir * glm::dot(current, dir);
    }
    bend = glm::length(bend) < 1e-5f * reach ? AnyPerpendicular(dir) : glm::normalize(bend);

    // Law of cosines: the angle at the upper joint between the target line and the upper bone.
    const float cosA = Mathf::Clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const Vector3 elbow = a + dir * (l1 * cosA) + bend * (l1 * sinA);
    const Vector3 hand = a + dir * d;

    upper->SetRotation(FromToRotation(b - a, elbow - a) * upper->rotation());
    const Vector3 m = middle->position();
    middle->SetRotation(FromToRotation(end->position() - m, hand - m) * middle->rotation());
}

}  // namespace engine::TwoBoneIK
