#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    Shape shape() const override { return Shape::Sphere; }
    // Scaled by the largest axis of the object's lossyScale.
    float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
