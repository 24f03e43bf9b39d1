#pragma once
#include <cstddef>
#include <limits>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBackend.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;

// The physics scene of the running game: an engine system whose FixedStep
// advances the simulation by one fixed step and then calls the contact and
// trigger hooks. Constructing one makes it the current world (colliders and
// bodies join it); destroying it restores the previous one.
//
// One step, in this order:
//  1. colliders and bodies that joined since the last step are built;
//  2. Transforms are read: kinematic bodies take their Transform's pose as the
//     target of the step, static colliders and triggers follow theirs, and a
//     dynamic body whose Transform was moved by code is teleported there;
//  3. the simulation advances once by dt (bodies in the order they joined);
//  4. dynamic bodies write their pose to their Transform;
//  5. contact pairs that began or ended in this step are dispatched, exits
//     before enters, each list in the order of the colliders' joining: first
//     to the behaviours of the collider's object, then to those of its
//     Rigidbody's object when that is another one. Only active and enabled
//     behaviours of colliders still in the world are called.
class PhysicsWorld : public EngineSystem {
public:
    // The world steps `backend` (engine::bullet::CreatePhysics() for the real game).
    explicit PhysicsWorld(std::unique_ptr<PhysicsBackend> backend);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();
    static PhysicsWorld* CurrentOrNull();

    void FixedStep(float dt) override;
    // Steps 1 and 2 without advancing: makes queries see the Transforms as they are now.
    void SyncTransforms();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = Physics::DefaultRaycastLayers, bool hitTriggers = false);

    // Colliders and rigid bodies taking part, and the contact and trigger
    // pairs touching after the last step.
    size_t colliderCount() const;
    size_t bodyCount() const;
    size_t touchingPairCount() const;

private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderChanged(Collider* c);
    void AddRigidbody(Rigidbody* rb);
    void RemoveRigidbody(Rigidbody* rb);
    void RigidbodyChanged(Rigidbody* rb);

    Vector3 Velocity(const Rigidbody* rb) const;
    void SetVelocity(Rigidbody* rb, const Vector3& v);
    Vector3 AngularVelocity(const Rigidbody* rb) const;
    void SetAngularVelocity(Rigidbody* rb, const Vector3& w);
    void AddForce(Rigidbody* rb, const Vector3& force, ForceMode mode);
    void AddTorque(Rigidbody* rb, const Vector3& torque, ForceMode mode);
    Vector3 CenterOfMass(const Rigidbody* rb) const;
    bool BodyPose(const Rigidbody* rb, Vector3& position, Quaternion& rotation) const;
    void SetSleeping(Rigidbody* rb, bool sleeping);
    bool IsSleeping(const Rigidbody* rb) const;
    Rigidbody* AttachedRigidbody(const Collider* c) const;

    std::unique_ptr<PhysicsBackend> impl_;
    PhysicsWorld* previous_ = nullptr;
};

}  // namespace engine
