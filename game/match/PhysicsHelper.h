#pragma once
#include "engine/core/Math.h"

namespace Korvane::Zintaro {

struct PhysicsHelper {
    // The launch velocity with which a ball leaving `origin` reaches `target`
    // after `time` seconds in a vacuum under the physics gravity.
    static engine::Vector3 GetProjectileVelocity(const engine::Vector3& target, const engine::Vector3& origin, float time);
    // The same for a gravity of `gravityY` (negative: down).
    static engine::Vector3 GetProjectileVelocity(const engine::Vector3& target, const engine::Vector3& origin, float time,
                                                 float gravityY);
};

}  // namespace Korvane::Zintaro
