/*
 * Holds the settings of a body and passes changes on to the physics world while it is in one.
 * Mass, damping and similar settings are stored and then announced through Changed, after which
 * the world rebuilds its body from these members. Velocities and pushes go to the world directly;
 * without a world, velocities stay in the members and pushes wait in pending_. OnEnable joins the
 * current world, and OnDisable or OnDestroy leaves it.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Shortens the vector and keeps its direction: (0, 60, 0) with a limit of 50 becomes (0, 50, 0).
// The test for a positive length keeps the division away from zero.
Vector3 ClampLength(const Vector3& v, float max) {
    const float len = glm::length(v);
    return len > max && len > 0.0f ? v * (max / len) : v;
}

}  // namespace

// A step does not update velocity_, so while in a world the member may be out of date and the
// world is asked.
Vector3 Rigidbody::velocity() const { return world_ ? world_->Velocity(this) : velocity_; }

// The member is set even while in a world, since the simulation may not have built the body yet
// and then starts it with this value.
void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    if (world_) world_->SetVelocity(this, v);
}

Vector3 Rigidbody::angularVelocity() const { return world_ ? world_->AngularVelocity(this) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = ClampLength(w, maxAngularVelocity_);
    if (world_) world_->SetAngularVelocity(this, angularVelocity_);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the mass above zero, because Bullet takes a mass of 0 for an immovable body.
    mass_ = std::max(mass, 1e-7f);
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    velocity_ = angularVelocity_ = Vector3(0.0f);
    // Pushes queued for the dynamic body are dropped, so they can't fire if it turns dynamic again
    // later.
    pending_.clear();
    Changed();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (detection_ == mode) return;
    detection_ = mode;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    Changed();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::max(angularDrag, 0.0f);
    Changed();
}

void Rigidbody::SetMaxAngularVelocity(float maxAngularVelocity) {
    maxAngularVelocity_ = std::max(maxAngularVelocity, 0.0f);
    // Setting the current spin once more runs it through the new limit. Changed is not needed, as
    // the backend reads the limit from the member whenever it clamps.
    SetAngularVelocity(angularVelocity());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    if (world_) {
        world_->AddForce(this, force, mode);
    } else {
        pending_.push_back({force, mode, false});
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_) return;
    if (world_) {
        world_->AddTorque(this, torque, mode);
    } else {
        pending_.push_back({torque, mode, true});
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    // Lowering the centre tilts the push upwards. The distance below is measured from the lowered
    // point, so the modifier also affects the strength.
    const Vector3 centre = explosionPosition - Vector3(0.0f, upwardsModifier, 0.0f);
    const Vector3 away = worldCenterOfMass() - centre;
    const float distance = glm::length(away);
    float strength = explosionForce;
    if (explosionRadius > 0.0f) {
        if (distance >= explosionRadius) return;
        // With a force of 500, a radius of 10 and a distance of 4, the strength is 500 * (1 - 0.4)
        // = 300.
        strength *= 1.0f - distance / explosionRadius;
    }
    // A body at the very centre is thrown straight up.
    const Vector3 dir = distance > 1e-6f ? away / distance : Vec::Up();
    AddForce(dir * strength, mode);
}

Vector3 Rigidbody::centerOfMass() const {
    if (world_) return world_->CenterOfMass(this);
    return customCenterOfMass_ ? centerOfMass_ : Vector3(0.0f);
}

void Rigidbody::SetCenterOfMass(const Vector3& localCenter) {
    customCenterOfMass_ = true;
    centerOfMass_ = localCenter;
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    centerOfMass_ = Vector3(0.0f);
    Changed();
}

// The centre is already in metres, so the Transform's scale is not applied again.
Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

Vector3 Rigidbody::position() const {
    Vector3 p;
    Quaternion q;
    // BodyPose fails until the body is built; the Transform holds the pose until then.
    if (world_ && world_->BodyPose(this, p, q)) return p;
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    Vector3 p;
    Quaternion q;
    if (world_ && world_->BodyPose(this, p, q)) return q;
    return transform()->rotation();
}

void Rigidbody::Sleep() {
    if (world_) world_->SetSleeping(this, true);
}

void Rigidbody::WakeUp() {
    if (world_) world_->SetSleeping(this, false);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->IsSleeping(this); }

void Rigidbody::Changed() {
    if (world_) world_->RigidbodyChanged(this);
}

void Rigidbody::OnEnable() {
    // The world_ test keeps a body from joining twice, for instance when a new PhysicsWorld has
    // already taken it in.
    if (PhysicsWorld* w = PhysicsWorld::CurrentOrNull(); w && !world_) w->AddRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveRigidbody(this);
}

void Rigidbody::OnDestroy() {
    // Does nothing when OnDisable has already taken the body out, as world_ is null by then.
    if (world_) world_->RemoveRigidbody(this);
}

}  // namespace engine
