/*
 * Combines the materials of touching colliders and keeps a collider's membership and settings in
 * step with its PhysicsWorld. OnEnable hands the collider to the current world; OnDisable and
 * OnDestroy take it out. The setters store the new value before they report it, so the world finds
 * current data, and outside a world they only store.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

float Combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        case PhysicMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

}  // namespace

float PhysicMaterial::CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b) {
    // The enum's order serves as the priority: with Average on one side and Multiply on the other,
    // std::max picks Multiply, so frictions 0.6 and 0.5 give 0.3.
    return Combine(a.friction, b.friction, std::max(a.frictionCombine, b.frictionCombine));
}

float PhysicMaterial::CombineBounciness(const PhysicMaterial& a, const PhysicMaterial& b) {
    return Combine(a.bounciness, b.bounciness, std::max(a.bounceCombine, b.bounceCombine));
}

Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

int Collider::layer() const { return gameObject()->layer(); }

Rigidbody* Collider::attachedRigidbody() const {
    if (world_) return world_->AttachedRigidbody(this);
    // Outside a world, the walk starts at the collider's own object, so the nearest Rigidbody wins
    // over one higher up.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (world_) world_->ColliderChanged(this);
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    if (world_) world_->ColliderChanged(this);
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    material_ = material;
    if (world_) world_->ColliderChanged(this);
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderChanged(this);
}

void Collider::OnEnable() {
    // Testing world_ keeps a collider that already belongs to a world from being added again.
    if (PhysicsWorld* w = PhysicsWorld::CurrentOrNull(); w && !world_) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this);
}

}  // namespace engine
