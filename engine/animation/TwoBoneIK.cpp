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

Matrix4 Local(const Transform* t) { return t->localMatrix(); }

// The origin of `m * Local(t)`, in the same steps as the whole product's last column.
Vector3 ChildOrigin(const Matrix4& m, const Transform* t) {
    const Vector3 p = t->localPosition();
    return Vector3(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * 1.0f);
}

Vector3 Origin(const Matrix4& m) { return Vector3(m[3]); }

}  // namespace

void ParentChain::ParentWorld(const Transform* t, Matrix4& m, Quaternion& r) {
    // Up from the parent to the first transform already built (or the top).
    const Transform* above[kMaxDepth];
    int n = 0;
    int known = -1;
    const Transform* p = t->parent();
    for (; p && n < kMaxDepth; p = p->parent()) {
        for (int i = count_ - 1; i >= 0 && known < 0; --i)
            if (entries_[i].transform == p) known = i;
        if (known >= 0) break;
        above[n++] = p;
    }
    if (known >= 0) {
        m = entries_[known].matrix;
        r = entries_[known].rotation;
        count_ = known + 1;  // what hung below it belongs to another branch
    } else {
        m = p ? p->localToWorldMatrix() : Matrix4(1.0f);  // deeper than the walk: the rest the slow way
        r = p ? p->rotation() : Quat::Identity();
        count_ = 0;
    }
    for (int i = n - 1; i >= 0; --i) {
        m = m * Local(above[i]);
        r = r * above[i]->localRotation();
        if (count_ < kMaxDepth) entries_[count_++] = {above[i], m, r};
    }
    r = glm::normalize(r);
}

void Solve(Transform* upper, Transform* middle, Transform* end, const LimbGoal& goal) {
    ParentChain chain;
    Solve(upper, middle, end, goal, chain);
}

// The chain's world matrices are built from the upper bone's parent down, not
// walked up from every bone each time they are read.
void Solve(Transform* upper, Transform* middle, Transform* end, const LimbGoal& goal, ParentChain& chain) {
    Matrix4 P;
    Quaternion parentRot;
    chain.ParentWorld(upper, P, parentRot);
    Quaternion upperRot = glm::normalize(parentRot * upper->localRotation());

    if (goal.positionWeight > 0.0f) {
        Matrix4 U = P * Local(upper);
        Matrix4 M = U * Local(middle);
        const Vector3 a = Origin(U), b = Origin(M), c = ChildOrigin(M, end);
        const float l1 = glm::length(b - a);
        const float l2 = glm::length(c - b);
        const Vector3 target = c + (goal.position - c) * Mathf::Clamp01(goal.positionWeight);
        const Vector3 toTarget = target - a;
        const float dist = glm::length(toTarget);
        if (l1 > 1e-6f && l2 > 1e-6f && dist > 1e-6f) {
            const Vector3 dir = toTarget / dist;
            // Keep a hair of bend at full reach so the bend plane stays defined.
            const float reach = l1 + l2;
            const float d = Mathf::Clamp(dist, std::fabs(l1 - l2) + 1e-5f * reach, reach * (1.0f - 1e-6f));

            const Vector3 current = b - a;
            const Vector3 pole = goal.hintWeight > 0.0f ? current + (goal.hint - a - current) * goal.hintWeight : current;
            Vector3 bend = pole - dir * glm::dot(pole, dir);
            if (glm::length(bend) < 1e-5f * reach) bend = current - dir * glm::dot(current, dir);
            bend = glm::length(bend) < 1e-5f * reach ? AnyPerpendicular(dir) : glm::normalize(bend);

            // Law of cosines: the angle at the upper joint between the target line and the upper bone.
            const float cosA = Mathf::Clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
            const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
            const Vector3 elbow = a + dir * (l1 * cosA) + bend * (l1 * sinA);
            const Vector3 hand = a + dir * d;

            upperRot = glm::normalize(FromToRotation(b - a, elbow - a) * upperRot);
            upper->SetLocalRotation(glm::inverse(parentRot) * upperRot);
            U = P * Local(upper);
            M = U * Local(middle);
            const Vector3 m = Origin(M), e = ChildOrigin(M, end);
            const Quaternion middleRot = upperRot * middle->localRotation();
            const Quaternion solved = FromToRotation(e - m, hand - m) * middleRot;
            middle->SetLocalRotation(glm::inverse(upperRot) * solved);
        }
    }
    if (goal.rotationWeight > 0.0f) {
        const Quaternion middleRot = glm::normalize(upperRot * middle->localRotation());
        const Quaternion endRot = middleRot * end->localRotation();
        const Quaternion blended = Quat::Slerp(endRot, goal.rotation, goal.rotationWeight);
        end->SetLocalRotation(glm::inverse(middleRot) * blended);
    }
}

}  // namespace engine::TwoBoneIK
