#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation and scale relative to the parent, and the place in the
// hierarchy. World values are cached: a change of a local value or of the
// parent marks this transform and everything below it, and the next read
// recomputes from the parent's cached values, so reading an unmoved
// transform is a lookup.
class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return Quat::ToEuler(localRotation_); }
    // translate * rotate * scale of the local values, built directly.
    Matrix4 localMatrix() const {
        Matrix4 m = glm::mat4_cast(localRotation_);
        m[0] *= localScale_.x;
        m[1] *= localScale_.y;
        m[2] *= localScale_.z;
        m[3] = Vector4(localPosition_, 1.0f);
        return m;
    }
    void SetLocalPosition(const Vector3& p) { Store(localPosition_, p); }
    void SetLocalRotation(const Quaternion& q) { Store(localRotation_, glm::normalize(q)); }
    void SetLocalEulerAngles(const Vector3& degrees) { Store(localRotation_, Quat::Euler(degrees)); }
    void SetLocalScale(const Vector3& s) { Store(localScale_, s); }

    Vector3 position() const { return Cached().position; }
    Quaternion rotation() const { return Cached().rotation; }
    Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
    Vector3 lossyScale() const { return Cached().scale; }
    // The world pose composed from the local values alone, parent by parent
    // (position + rotation * (scale * local), rotations not normalised): the
    // same hierarchy always gives bit-identical values, which physics needs.
    Vector3 composedPosition() const { return Cached().composedPosition; }
    Quaternion composedRotation() const { return Cached().composedRotation; }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }

    Vector3 forward() const { return rotation() * Vec::Forward(); }
    Vector3 right() const { return rotation() * Vec::Right(); }
    Vector3 up() const { return rotation() * Vec::Up(); }

    // Changes each time the world values are worked out anew: an unchanged
    // number means unchanged world values and parents.
    uint64_t worldRevision() const {
        Cached();
        return revision_;
    }

    Matrix4 localToWorldMatrix() const { return Cached().matrix; }
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vector3& delta, bool worldSpace = false);
    // Rotates by Euler angles in degrees, about the local axes unless worldSpace.
    void Rotate(const Vector3& degrees, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& up = Vec::Up());

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Keeps the world position, rotation and scale unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* ancestor) const;
    // A child by name or by a '/'-separated path of names below this transform.
    Transform* Find(std::string_view path) const;
    // "Root/Child/Grandchild".
    std::string Path() const;

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    // This transform and every one below it read their world values anew.
    void MarkDirty();
    // Sets a local value; only a change, to the bit, marks anything dirty
    // (animation and layout write the same values frame after frame).
    template <class V> void Store(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        MarkDirty();
    }

    struct WorldValues {
        Matrix4 matrix{1.0f};
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
        Vector3 composedPosition{0.0f};
        Quaternion composedRotation{1, 0, 0, 0};
    };
    const WorldValues& Cached() const {
        if (dirty_) Recompute();
        return world_;
    }
    void Recompute() const;

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // A clean transform has clean ancestors, so a dirty one has only dirty descendants.
    mutable WorldValues world_;
    mutable bool dirty_ = true;
    mutable uint64_t revision_ = 0;
};

}  // namespace engine
