#pragma once
#include "engine/core/Math.h"

namespace engine {

class Transform;

// Analytic inverse kinematics of a two-bone limb (upper arm, forearm, hand).
namespace TwoBoneIK {

// Turns `upper` and `middle` so that `end` lands on `target` (world space),
// or as close as the limb reaches: out of reach, the limb straightens and
// points at the target. The bones keep their lengths. The middle joint bends
// towards `pole` (a world direction from the upper joint); a pole along the
// limb's line falls back to the current bend.
void Solve(Transform* upper, Transform* middle, Transform* end, const Vector3& target, const Vector3& pole);

// The rotation that turns direction `from` into `to` by the smallest angle.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

}  // namespace TwoBoneIK

}  // namespace engine
