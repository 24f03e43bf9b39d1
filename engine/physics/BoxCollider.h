/*
 * Adds a box's dimensions to the shared collider behaviour; resizing stores the new size before
 * reporting the change.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Shape shape() const override { return Shape::Box; }
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& size) {
        size_ = size;
        ShapeChanged();
    }

private:
    Vector3 size_{1.0f};
};

}  // namespace engine
