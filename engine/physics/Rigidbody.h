#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace bullet {
class BulletPhysics;
}
class PhysicsWorld;

// Force: newtons over the next step. Acceleration: metres per second squared
// over the next step, whatever the mass. Impulse: newton-seconds, at once.
// VelocityChange: metres per second, at once, whatever the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class CollisionDetectionMode { Discrete, Continuous };

// A body moved by the physics world, with its object's colliders (and those of
// children without a Rigidbody of their own) as its shape. Dynamic bodies
// write their pose to the Transform after every step; moving that Transform
// from code teleports the body. A kinematic body follows its Transform every
// step and pushes dynamic bodies with the velocity of that motion.
// Values set while the body is not in a world are kept and used when it joins.
class Rigidbody : public Behaviour {
public:
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second, world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return isKinematic_; }
    // Switching to kinematic or back zeroes the velocities.
    void SetIsKinematic(bool kinematic);
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    // Continuous: fast motion is swept, so a small fast body does not pass through thin colliders.
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // Linear and angular damping, per second.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    // Radians per second; faster spins are clamped after every step and every set.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float maxAngularVelocity);

    // Ignored while kinematic.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` (moved down by `upwardsModifier`)
    // through the centre of mass, of `explosionForce` at the centre falling
    // linearly to nothing at `explosionRadius`; a radius of 0 pushes with the
    // full force at any distance.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Relative to the Transform's position, along its rotated axes, in metres.
    // Computed from the colliders (volume-weighted centres) unless set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& localCenter);
    // Back to the value computed from the colliders.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // The pose of the body (its Transform's pose as physics sees it).
    Vector3 position() const;
    Quaternion rotation() const;

    // A sleeping body is not simulated until something touches or wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class bullet::BulletPhysics;
    void Changed();

    PhysicsWorld* world_ = nullptr;
    // Kept while the body is not in a world, and the settings it is built with.
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    // Forces and torques added before the body was simulated, applied when it is.
    struct PendingPush {
        Vector3 amount;
        ForceMode mode;
        bool torque;
    };
    std::vector<PendingPush> pending_;
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 50.0f;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_{0.0f};
};

}  // namespace engine
