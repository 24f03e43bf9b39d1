/*
 * Solves the projectile equation for the launch velocity, given both end points and the flight
 * time.
 */
#include "game/match/PhysicsHelper.h"

#include <cmath>

#include "engine/physics/Physics.h"

namespace Korvane::Zintaro {

using engine::Vector3;

Vector3 PhysicsHelper::GetProjectileVelocity(const Vector3& target, const Vector3& origin, float time) {
    return GetProjectileVelocity(target, origin, time, engine::Physics::gravity.y);
}

Vector3 PhysicsHelper::GetProjectileVelocity(const Vector3& target, const Vector3& origin, float time, float gravityY) {
    const Vector3 d = target - origin;
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    const Vector3 u = h > 0.00001f ? Vector3(d.x / h, 0.0f, d.z / h) : Vector3(0.0f);
    // Horizontal speed is constant, while the vertical part also makes up for the fall. For 10
    // units away at equal height, 2 seconds and gravity -10, it gives 5 across and 10 up. The time
    // must not be zero, as it divides.
    return {u.x * h / time, d.y / time + 0.5f * std::fabs(gravityY) * time, u.z * h / time};
}

}  // namespace Korvane::Zintaro
