#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a behaviour learns of a contact in OnCollisionEnter / OnCollisionExit:
// everything here describes the other side. Valid for the duration of the call.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, or none (static)
    // World contact point and the contact normal, pointing from the other side
    // towards this one (a ball landing on the ground sees (0, 1, 0)).
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    // The other side's velocity minus this side's, as the step that made the
    // contact began (for an exit: as the contact was last seen).
    Vector3 relativeVelocity{0.0f};

    Transform* transform() const;
};

// The nearest hit of a ray.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;

    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
