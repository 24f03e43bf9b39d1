/*
 * Works out world poses on demand from local ones and maintains the parent and child links. Local
 * setters mark the subtree dirty, and the next world read recomputes through the ancestors. World
 * setters convert into the parent's space and end as local writes too. parent_ and the parent's
 * children_ have to change together.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

void Transform::Recompute() const {
    const Matrix4 local = localMatrix();
    static const WorldValues kWorldRoot;
    // Cached() recurses upwards until it meets a clean ancestor, so this transform is never marked
    // clean below a dirty parent.
    const WorldValues& up = parent_ ? parent_->Cached() : kWorldRoot;
    if (parent_) {
        world_.matrix = up.matrix * local;
        world_.position = Vector3(up.matrix * Vector4(localPosition_, 1.0f));
        world_.rotation = glm::normalize(up.rotation * localRotation_);
        // Multiplied per axis, so any shear from a rotated child under unevenly scaled parents
        // shows in the matrix but not here.
        world_.scale = up.scale * localScale_;
    } else {
        world_.matrix = local;
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    // Composed below the world's own origin for a root, in the same steps as for a child.
    world_.composedPosition = up.composedPosition + up.composedRotation * (up.scale * localPosition_);
    world_.composedRotation = up.composedRotation * localRotation_;
    dirty_ = false;
    ++revision_;
}

void Transform::MarkDirty() {
    // Stopping here is sound because everything below a dirty transform is already dirty.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

// Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
void Transform::SetPosition(const Vector3& p) { Store(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) {
    Store(localRotation_, parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // TransformDirection rotates without scaling, so a local delta keeps its length in world
    // units.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& degrees, bool worldSpace) {
    const Quaternion r = Quat::Euler(degrees);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes, on the right about the local ones.
        SetRotation(r * rotation());
    } else {
        Store(localRotation_, glm::normalize(localRotation_ * r));
    }
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 d = target - position();
    // A target at this position gives no direction, so the rotation is kept.
    if (glm::length(d) > Mathf::Epsilon) SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    parent_ = nullptr;
    MarkDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make the parent walks in root() and IsChildOf() endless.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
    // The world pose must be read before detaching, while it still includes the old parent.
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
        // Needed for a former root, where DetachFromParent returns before marking anything.
        MarkDirty();
    }
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent scale of 2 becomes local 3. An axis where the parent's
        // scale is zero takes the world value, avoiding a division by zero. The direct write
        // bypasses Store, hence the MarkDirty after it.
        localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
        MarkDirty();
    }
    gameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return gameObject()->RootIndex();
    const auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    // The index counts the siblings left after removal: with three children, index 5 becomes 2,
    // the end. SetAsLastSibling relies on this clamp, as it passes the full count.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    gameObject()->SiblingsReordered();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Each path part is matched against direct children only, and the first of several equal names
// wins without backtracking: if the first "Arm" has no "Hand", "Arm/Hand" gives null even when a
// second "Arm" has one. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// The result starts with the root's own name, whereas Find expects names below the transform it is
// called on.
std::string Transform::Path() const {
    return parent_ ? parent_->Path() + "/" + gameObject()->name() : gameObject()->name();
}

}  // namespace engine
