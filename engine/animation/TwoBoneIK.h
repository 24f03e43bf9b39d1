#pragma once
#include "engine/core/Math.h"

namespace engine {

class Transform;

// Analytic inverse kinematics of a two-bone limb (upper arm, forearm, hand).
namespace TwoBoneIK {

// What a limb should reach, in world space. Weights are 0..1.
struct LimbGoal {
    Vector3 position{0.0f};
    float positionWeight = 0.0f;  // 0: the end stays where the pose put it
    Quaternion rotation{1, 0, 0, 0};
    float rotationWeight = 0.0f;  // the end bone's world rotation
    Vector3 hint{0.0f};           // a point the middle joint bends towards
    float hintWeight = 0.0f;      // 0: keep the pose's bend
};

// Turns `upper` and `middle` so that `end` lands on the goal position (blended
// with where it is by the weight), or as close as the limb reaches: out of
// reach the limb straightens and points at it. Bones keep their lengths; the
// middle joint stays in the bend plane of the hint (or of the current pose).
// Then turns `end` towards the goal rotation. `middle` must be a child of
// `upper` and `end` a child of `middle`.
void Solve(Transform* upper, Transform* middle, Transform* end, const LimbGoal& goal);

// The world matrices and rotations of the transforms above the limbs solved
// in one pass, built top-down from their local values and kept: limbs that
// share ancestors (both arms below the chest) build the shared part once, with
// bit-identical results. It keeps one path, from the top down to the last
// limb's parent, so the bones a solve turns are never among what it keeps.
// Made for one pass of solves, in which nothing else moves, then dropped.
class ParentChain {
public:
    // The world matrix and rotation of `t`'s parent.
    void ParentWorld(const Transform* t, Matrix4& m, Quaternion& r);

private:
    static constexpr int kMaxDepth = 64;
    struct Entry {
        const Transform* transform;
        Matrix4 matrix;
        Quaternion rotation;  // not normalised: the product so far
    };
    Entry entries_[kMaxDepth];  // one path down the hierarchy, from its top
    int count_ = 0;
};

// Solves with the ancestors' world values from `chain`.
void Solve(Transform* upper, Transform* middle, Transform* end, const LimbGoal& goal, ParentChain& chain);

// The rotation that turns direction `from` into `to` by the smallest angle.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

}  // namespace TwoBoneIK

}  // namespace engine
