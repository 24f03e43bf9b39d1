#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace engine {

namespace bullet {
class BulletPhysics;
}
class PhysicsWorld;
class Rigidbody;

// How the friction or bounciness of two touching colliders is combined. When
// the two differ, the one listed later wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0 = no bounce, 1 = no loss of energy
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The value for a contact between colliders of materials a and b.
    static float CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b);
    static float CombineBounciness(const PhysicMaterial& a, const PhysicMaterial& b);
};

// A shape of the physics scene, placed by its object's Transform (its size
// scaled by the object's lossyScale). A collider belongs to the nearest
// Rigidbody on its object or an ancestor (several colliders of one body form
// one compound body); without one it is static. A collider takes part while
// it is enabled and its object is active: it joins the current PhysicsWorld
// at the next step after OnEnable and leaves at once on OnDisable.
class Collider : public Behaviour {
public:
    enum class Shape { Sphere, Box, Capsule };
    virtual Shape shape() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The shape's centre in the object's local space (scaled with it).
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);

    int layer() const;
    // The Rigidbody this collider moves with, or none for a static collider.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is part of a PhysicsWorld.
    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Tells the world that the shape's dimensions have changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class bullet::BulletPhysics;
    PhysicsWorld* world_ = nullptr;
    bool isTrigger_ = false;
    Vector3 center_{0.0f};
    PhysicMaterial material_;
};

}  // namespace engine
