#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;

// The simulation behind a PhysicsWorld: it keeps the bodies and colliders
// that joined, steps them and dispatches their contacts. The world forwards to
// it; the executables choose it (engine/physics/bullet).
class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;

    virtual void Step(float dt) = 0;
    virtual void Sync() = 0;
    virtual bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, bool hitTriggers) = 0;

    virtual void AddCollider(Collider* c) = 0;
    virtual void RemoveCollider(Collider* c) = 0;
    virtual void ColliderChanged(Collider* c) = 0;
    virtual void AddRigidbody(Rigidbody* rb) = 0;
    // Hands the body's velocities back to `rb`.
    virtual void RemoveRigidbody(Rigidbody* rb) = 0;
    virtual void RigidbodyChanged(Rigidbody* rb) = 0;

    virtual Vector3 Velocity(const Rigidbody* rb) const = 0;
    virtual void SetVelocity(const Rigidbody* rb, const Vector3& v) = 0;
    virtual Vector3 AngularVelocity(const Rigidbody* rb) const = 0;
    virtual void SetAngularVelocity(const Rigidbody* rb, const Vector3& w) = 0;
    virtual void AddForce(const Rigidbody* rb, const Vector3& force, ForceMode mode) = 0;
    virtual void AddTorque(const Rigidbody* rb, const Vector3& torque, ForceMode mode) = 0;
    // False when the body has not been built yet.
    virtual bool CenterOfMass(const Rigidbody* rb, Vector3& out) const = 0;
    virtual bool BodyPose(const Rigidbody* rb, Vector3& position, Quaternion& rotation) const = 0;
    virtual void SetSleeping(const Rigidbody* rb, bool sleeping) = 0;
    virtual bool IsSleeping(const Rigidbody* rb) const = 0;
    virtual Rigidbody* AttachedRigidbody(const Collider* c) const = 0;

    virtual size_t colliderCount() const = 0;
    virtual size_t bodyCount() const = 0;
    virtual size_t touchingPairCount() const = 0;

    // Every collider and body taking part, in joining order (for hand-back on shutdown).
    virtual std::vector<Collider*> Colliders() const = 0;
    virtual std::vector<Rigidbody*> Rigidbodies() const = 0;
};

}  // namespace engine
