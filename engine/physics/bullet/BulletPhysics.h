#pragma once
// The Bullet backend of PhysicsWorld. Nothing outside engine/physics includes this.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsBackend.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class Transform;
}

namespace engine::bullet {

// A pose with the scale that applies below it.
struct Frame {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
};

struct BodyRecord;

// One collider taking part. Its shape is built in metres from the collider's
// dimensions and the scale its Transform chain gives it.
struct ColliderRecord {
    Collider* collider = nullptr;
    uint64_t id = 0;              // joining order: orders pairs and compound children
    BodyRecord* body = nullptr;   // none while waiting to be attached
    std::unique_ptr<btCollisionShape> shape;
    Vector3 shapeScale{0.0f};     // the scale `shape` was built for
    bool shapeDirty = true;
    bool trigger = false;
    int layer = 0;
    PhysicMaterial material;
    float volume = 0.0f;       // of the built shape, for the centre of mass
    float innerRadius = 0.0f;  // the largest sphere inside the built shape
    // Relative to the owning Rigidbody's Transform (a solid collider of a body)
    // or in world space (static colliders and triggers), the centre applied.
    Frame placed;
    // The collider's Transform and its parents up to the body's Transform
    // (exclusive) or the root: a change means the collider was moved in the hierarchy.
    std::vector<const Transform*> chain;
    // A static collider's Transform revision and centre when `placed` was last
    // found current: while both stay, so does `placed`.
    uint64_t syncedRevision = 0;
    Vector3 syncedCenter{0.0f};
};

enum class BodyKind { Rigid, Static, Trigger };

// One Bullet collision object: a Rigidbody with its solid colliders, a static
// collider, or a trigger collider (which moves with a Rigidbody or stands still).
struct BodyRecord {
    BodyKind kind = BodyKind::Static;
    uint64_t id = 0;
    Rigidbody* rb = nullptr;       // Rigid: the owner. Trigger: the body it moves with, if any
    BodyRecord* owner = nullptr;   // Trigger: the record of that body
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody, massless unless Rigid
    std::unique_ptr<btCompoundShape> compound;  // Rigid: the shape unless `direct`
    std::vector<ColliderRecord*> shapes;        // Rigid: its solid colliders by id; else the one collider
    std::vector<ColliderRecord*> triggers;      // Rigid: the triggers moving with it
    bool dirty = true;     // to be (re)built before the next step
    bool inWorld = false;
    bool kinematic = false;
    bool direct = false;   // Rigid: the one collider's convex shape is the body's shape
    // Rigid: the Bullet body's frame (centre of mass) relative to the Transform's.
    Vector3 frameOffset{0.0f};
    Quaternion frameRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Frame lastPose;        // Rigid: the Transform's world pose as last synced
    Vector3 stepVelocity{0.0f};  // Rigid: the linear velocity as the step began
    bool activeInStep = false;   // Rigid: awake as the step began
    uint32_t present = 0, collideWith = 0, triggerWith = 0;  // layer masks of its colliders

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }

    bool dynamic() const { return kind == BodyKind::Rigid && !kinematic; }
    // The collider a contact's child index names.
    ColliderRecord* ChildAt(int index) const {
        if (shapes.empty()) return nullptr;
        if (kind != BodyKind::Rigid || direct) return shapes.front();
        return index >= 0 && index < static_cast<int>(shapes.size()) ? shapes[static_cast<size_t>(index)] : nullptr;
    }
};

class Dispatcher;
class DynamicsWorld;
class PairFilter;

class BulletPhysics final : public PhysicsBackend {
public:
    // Contact manifolds and pair algorithms kept ready in pools (more come from the heap).
    static constexpr int kContactPool = 256;

    BulletPhysics();
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    void Step(float dt) override;
    void Sync() override;
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                 bool hitTriggers) override;

    void AddCollider(Collider* c) override;
    void RemoveCollider(Collider* c) override;
    void ColliderChanged(Collider* c) override;
    void AddRigidbody(Rigidbody* rb) override;
    // Hands the body's velocities back to `rb`.
    void RemoveRigidbody(Rigidbody* rb) override;
    void RigidbodyChanged(Rigidbody* rb) override;

    Vector3 Velocity(const Rigidbody* rb) const override;
    void SetVelocity(const Rigidbody* rb, const Vector3& v) override;
    Vector3 AngularVelocity(const Rigidbody* rb) const override;
    void SetAngularVelocity(const Rigidbody* rb, const Vector3& w) override;
    void AddForce(const Rigidbody* rb, const Vector3& force, ForceMode mode) override;
    void AddTorque(const Rigidbody* rb, const Vector3& torque, ForceMode mode) override;
    // False when the body has not been built yet.
    bool CenterOfMass(const Rigidbody* rb, Vector3& out) const override;
    bool BodyPose(const Rigidbody* rb, Vector3& position, Quaternion& rotation) const override;
    void SetSleeping(const Rigidbody* rb, bool sleeping) override;
    bool IsSleeping(const Rigidbody* rb) const override;
    Rigidbody* AttachedRigidbody(const Collider* c) const override;

    size_t colliderCount() const override { return colliders_.size(); }
    size_t bodyCount() const override { return rigidOf_.size(); }
    size_t touchingPairCount() const override { return touching_.size(); }

    // Every collider and body taking part, in joining order (for hand-back on shutdown).
    std::vector<Collider*> Colliders() const override;
    std::vector<Rigidbody*> Rigidbodies() const override;

    // Used by the Bullet callbacks.
    static bool Pairable(const BodyRecord* a, const BodyRecord* b);
    void MuteTriggerRuleContacts();

private:
    enum class PairKind : uint8_t { Collision, Trigger };
    struct Pair {
        uint64_t a = 0, b = 0;  // collider ids, a < b
        PairKind kind = PairKind::Collision;
        Collider* ca = nullptr;
        Collider* cb = nullptr;
        Vector3 point{0.0f};
        Vector3 normal{0.0f};    // from b towards a
        Vector3 relative{0.0f};  // b's velocity minus a's
    };
    struct Event {
        PairKind kind;
        bool enter;
        Ref<Collider> a, b;
        Vector3 point, normal, relative;
    };

    BodyRecord* NewBody(BodyKind kind);
    void DestroyBody(BodyRecord* b);
    BodyRecord* FindOwner(const Collider* c) const;
    void ProcessPending();
    void Attach(ColliderRecord* c);
    void Detach(ColliderRecord* c);
    void TakeOut(BodyRecord* b);
    void Rebuild(BodyRecord* b);
    void RebuildRigid(BodyRecord* b);
    void RebuildSingle(BodyRecord* b);
    void BuildShape(ColliderRecord* c, const Vector3& scale);
    void UpdateMasks(BodyRecord* b);
    void SyncBody(BodyRecord* b, std::vector<ColliderRecord*>& rehome);
    void ApplyGravity(BodyRecord* b);
    void ApplyPending(BodyRecord* b);
    void ClampSpin(BodyRecord* b);
    void WriteBack();
    void GatherContacts();
    void Dispatch();
    void Deliver(Collider* self, Collider* other, const Event& e, bool sideA);
    void DropPairsOf(uint64_t colliderId);
    ColliderRecord* RecordOf(const Collider* c) const;
    BodyRecord* RigidOf(const Rigidbody* rb) const;
    btRigidBody* BuiltBody(const Rigidbody* rb) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;

    std::unordered_map<const Collider*, std::unique_ptr<ColliderRecord>> colliders_;
    std::unordered_map<const Rigidbody*, BodyRecord*> rigidOf_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;  // in joining order
    std::vector<ColliderRecord*> pending_;              // colliders waiting to be attached
    std::vector<BodyRecord*> newRigid_;                 // bodies whose subtree may take over colliders
    uint64_t nextId_ = 1;
    uint64_t matrixRevision_ = 0;
    Vector3 gravity_{0.0f};

    std::vector<Pair> touching_;  // after the last step, sorted by (a, b)
    std::vector<Pair> current_;
    std::vector<Event> events_;
    std::vector<Ref<Behaviour>> receivers_;
};

}  // namespace engine::bullet
