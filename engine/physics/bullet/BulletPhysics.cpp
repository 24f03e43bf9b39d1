/*
 * Runs the physics on Bullet and keeps its objects in line with the game's colliders, bodies and
 * Transforms. A collider under a Rigidbody becomes part of that body's shape, while triggers and
 * loose colliders get a Bullet body of their own. Changes are mostly just noted, in pending_ or as
 * a dirty flag, and Sync settles them before a step or a ray. Step then advances once, writes
 * poses back, compares the touching pairs with the last step's and calls the hooks. Ids from one
 * counter keep the order of joining, so results don't depend on pointer values.
 */
#include "engine/physics/bullet/BulletPhysics.h"
#include "engine/physics/bullet/Bullet.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::bullet {

namespace {

// Colliders are never built thinner than this (metres): degenerate shapes
// break the narrow phase.
constexpr float kMinExtent = 1e-4f;
// Below these speeds for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.1f;
// In radians per second; the linear limit above is in metres per second.
constexpr float kSleepAngular = 0.2f;
// A ray of unbounded length is cast this far.
constexpr float kFarRay = 1e5f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// This constructor takes w first, while Bullet's takes it last. Mixing the two up compiles and
// gives a wrong rotation.
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// The pointer is set when a rebuild creates the object. The cast from void* checks nothing, so
// nothing but a BodyRecord may be stored there.
BodyRecord* RecordOfObject(const btCollisionObject* o) {
    return o ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

// BuildShape sets this pointer on a collider's shape. The compound of a body has none and gives
// null, which callers take as "no collider known".
const ColliderRecord* RecordOfShape(const btCollisionShape* s) {
    return s ? static_cast<const ColliderRecord*>(s->getUserPointer()) : nullptr;
}

// Scales multiply per axis, so a rotated child under an uneven scale gets no shear. A parent at
// (1, 0, 0) with scale 2 puts a child with local position (0, 3, 0) at (1, 6, 0).
Frame Child(const Frame& f, const Transform* t) {
    Frame out;
    out.position = f.position + f.rotation * (f.scale * t->localPosition());
    out.rotation = f.rotation * t->localRotation();
    out.scale = f.scale * t->localScale();
    return out;
}

// The Transform's world pose composed from the local values, so that the same
// hierarchy always gives bit-identical results.
Frame WorldFrame(const Transform* t) {
    return t ? Frame{t->composedPosition(), t->composedRotation(), t->lossyScale()} : Frame{};
}

// The centre is in the collider's local units, so it is scaled and rotated before it moves the
// frame.
Frame WithCenter(Frame f, const Vector3& center) {
    f.position += f.rotation * (f.scale * center);
    return f;
}

// The comparison is exact on purpose: stored poses come from the same computation, so an untouched
// Transform compares equal, while a tolerance would swallow small moves made by code.
bool SamePose(const Frame& a, const Frame& b) { return a.position == b.position && a.rotation == b.rotation; }

// Keeps the path from the collider's own Transform up to, but not including, `stop`; without a
// `stop` it runs to the root. Compose later checks the hierarchy against this path.
void StoreChain(ColliderRecord& c, const Transform* stop) {
    c.chain.clear();
    for (const Transform* p = c.collider->transform(); p && p != stop; p = p->parent()) c.chain.push_back(p);
}

// The collider's frame relative to `stop` (world space when none); false when
// the hierarchy between them is no longer the stored chain.
bool Compose(const ColliderRecord& c, const Transform* stop, Frame& out) {
    const Transform* p = c.collider->transform();
    size_t k = 0;
    for (; p && p != stop; p = p->parent(), ++k)
        if (k >= c.chain.size() || c.chain[k] != p) return false;
    // Fails when the walk reached the root without meeting `stop`, or when the path is now shorter
    // than the stored one.
    if (p != stop || k != c.chain.size()) return false;
    if (!stop) {
        out = WorldFrame(c.collider->transform());  // the same steps, kept by the transforms
        return true;
    }
    Frame f;
    // The frame starts with the body's scale but no position or rotation, so the result is
    // relative to the body while its lengths are in world metres.
    if (stop) f.scale = stop->lossyScale();
    // Runs from the outermost Transform down to the collider's own, since a child is composed onto
    // its parent.
    for (size_t i = c.chain.size(); i-- > 0;) f = Child(f, c.chain[i]);
    out = f;
    return true;
}

// The list must already be sorted by id. RebuildRigid adds compound children in this order, and
// SyncBody uses one index for the list and the children.
void InsertById(std::vector<ColliderRecord*>& list, ColliderRecord* c) {
    list.insert(std::upper_bound(list.begin(), list.end(), c,
                                 [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; }),
                c);
}

// The first collider speaks for the whole body; a body without colliders uses default material
// values.
const PhysicMaterial& MaterialOf(const btCollisionObject* o) {
    static const PhysicMaterial fallback;
    const BodyRecord* b = RecordOfObject(o);
    return b && !b->shapes.empty() ? b->shapes.front()->material : fallback;
}

// Contact materials are combined per collider, compound children included.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                    int, int) {
    // Bullet makes this call for objects flagged CF_CUSTOM_MATERIAL_CALLBACK, which both rebuild
    // methods set. For a compound the wrapper holds the child's shape, so the record is that of
    // the touching collider. Without both records Bullet's own values stay.
    const ColliderRecord* a = RecordOfShape(w0->getCollisionShape());
    const ColliderRecord* b = RecordOfShape(w1->getCollisionShape());
    if (a && b) {
        cp.m_combinedFriction = PhysicMaterial::CombineFriction(a->material, b->material);
        cp.m_combinedRestitution = PhysicMaterial::CombineBounciness(a->material, b->material);
    }
    return true;
}

// Bullet's per-object combination, used where it knows no collider (swept contacts).
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return PhysicMaterial::CombineFriction(MaterialOf(a), MaterialOf(b));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return PhysicMaterial::CombineBounciness(MaterialOf(a), MaterialOf(b));
}

// Children of compound bodies on layers that ignore each other never touch.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderRecord* a = RecordOfShape(s0);
    const ColliderRecord* b = RecordOfShape(s1);
    // A shape without a record, such as a compound itself, is let through; the decision then falls
    // to its children or to GatherContacts.
    return !a || !b || Physics::GetLayerInteraction(a->layer, b->layer) != LayerInteraction::Ignore;
}

// Bullet multiplies a velocity by (1 - damping) to the power dt, so this value makes it fade by
// exp(-drag * dt). A drag of 1 gives a damping of about 0.632, and a step of 0.02 s keeps about
// 98% of the speed. The result stays within Bullet's range of 0 to 1 for any drag.
float Damping(float drag) { return 1.0f - std::exp(-std::max(drag, 0.0f)); }

}  // namespace

// Contact response follows the layer matrix: triggers never respond, and two
// bodies respond only when some pair of their colliders collides.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!btCollisionDispatcher::needsResponse(a, b)) return false;
        const BodyRecord* ra = RecordOfObject(a);
        const BodyRecord* rb = RecordOfObject(b);
        if (!ra || !rb) return true;
        if (ra->kind == BodyKind::Trigger || rb->kind == BodyKind::Trigger) return false;
        // Tested from one side, which relies on the layer matrix being symmetric. The masks cover
        // all colliders of a body, so this says that some pair may collide; contacts of
        // trigger-rule pairs are muted one by one before solving.
        return (ra->collideWith & rb->present) != 0;
    }
};

class PairFilter : public btOverlapFilterCallback {
public:
    // With this callback installed Bullet no longer compares group and mask bits, which is why
    // bodies are added with -1 for both. An object without a record pairs with nothing.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const BodyRecord* a = RecordOfObject(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodyRecord* b = RecordOfObject(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && BulletPhysics::Pairable(a, b);
    }
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* bp, btConstraintSolver* s, btCollisionConfiguration* c,
                  BulletPhysics* owner)
        : btDiscreteDynamicsWorld(d, bp, s, c), owner_(owner) {}

    void solveConstraints(btContactSolverInfo& info) override {
        // This point lies after contact detection and before the solver, so the muting sees the
        // contacts of this step and still takes effect in it.
        owner_->MuteTriggerRuleContacts();
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

    // Continuous bodies are swept and stopped where they first touch (in
    // integrateTransforms); the contact, with its bounce, is solved in the next
    // step. Bullet's speculative contacts would solve it at once, but without
    // restitution: a fast ball would die on the rim instead of bouncing off it.
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }

private:
    BulletPhysics* owner_;
};

// ------------------------------------------------------------------ set-up

BulletPhysics::BulletPhysics() {
    // These hooks are global to Bullet and shared by every world in the process. The functions
    // keep no pointer to this object, so another instance can install them again.
    gContactAddedCallback = &OnContactAdded;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;

    // The library's default pools hold 4096 contact manifolds and pair
    // algorithms, several megabytes kept from the start; a match has a few
    // dozen touching pairs. Past the pools Bullet allocates from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    // The parts hold plain pointers to those made before them, so they are created in this order
    // and the destructor releases them in reverse.
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(), this);
    world_->setGravity(btVector3(0, 0, 0));  // each body carries its own
    world_->setForceUpdateAllAabbs(false);   // static objects are updated when they move
    // Sorts the overlapping pairs before they are handled, so the order of contacts doesn't depend
    // on the history of the pair cache.
    world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
    gravity_ = Physics::gravity;
    matrixRevision_ = Physics::matrixRevision();
}

BulletPhysics::~BulletPhysics() {
    // Bodies leave while the world still exists, as removal also clears their pairs. The bodies go
    // before colliders_, which owns the shapes they point to, and both go before Bullet's own
    // parts.
    for (auto& b : bodies_) TakeOut(b.get());
    bodies_.clear();
    colliders_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    filter_.reset();
    dispatcher_.reset();
    config_.reset();
}

// ------------------------------------------------------------------ lookups

ColliderRecord* BulletPhysics::RecordOf(const Collider* c) const {
    auto it = colliders_.find(c);
    return it == colliders_.end() ? nullptr : it->second.get();
}

BodyRecord* BulletPhysics::RigidOf(const Rigidbody* rb) const {
    auto it = rigidOf_.find(rb);
    return it == rigidOf_.end() ? nullptr : it->second;
}

// Null in two cases: the Rigidbody is not here, or it has joined and no rebuild has made its
// Bullet body yet. Callers then fall back to the component's stored values or its queue.
btRigidBody* BulletPhysics::BuiltBody(const Rigidbody* rb) const {
    const BodyRecord* b = RigidOf(rb);
    return b && b->object ? b->rigid() : nullptr;
}

// Searches upwards from the collider's own object and takes the nearest Rigidbody that has joined.
// One that has not joined, for instance because it is disabled, is passed over in favour of the
// next one above.
BodyRecord* BulletPhysics::FindOwner(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get()))
                if (BodyRecord* b = RigidOf(rb)) return b;
    return nullptr;
}

Rigidbody* BulletPhysics::AttachedRigidbody(const Collider* c) const {
    const ColliderRecord* r = RecordOf(c);
    // Once attached, the record has the answer, which is null for a loose collider. A collider
    // still waiting is looked up through the hierarchy instead.
    if (r && r->body) return r->body->rb;
    const BodyRecord* owner = FindOwner(c);
    return owner ? owner->rb : nullptr;
}

std::vector<Collider*> BulletPhysics::Colliders() const {
    std::vector<const ColliderRecord*> records;
    for (const auto& [c, r] : colliders_) records.push_back(r.get());
    // The map is keyed by pointer, so its order says nothing about joining; the ids do.
    std::sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    for (const auto* r : records) out.push_back(r->collider);
    return out;
}

std::vector<Rigidbody*> BulletPhysics::Rigidbodies() const {
    std::vector<Rigidbody*> out;
    // No sorting is needed, as bodies are appended when they join and erased without reordering
    // the rest.
    for (const auto& b : bodies_)
        if (b->kind == BodyKind::Rigid) out.push_back(b->rb);
    return out;
}

// ------------------------------------------------------------------ membership

void BulletPhysics::AddCollider(Collider* c) {
    if (RecordOf(c)) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = c;
    rec->id = nextId_++;
    pending_.push_back(rec.get());
    colliders_.emplace(c, std::move(rec));
}

void BulletPhysics::RemoveCollider(Collider* c) {
    ColliderRecord* rec = RecordOf(c);
    if (!rec) return;
    // The order matters: the body lets go of the shape, the plain pointers in pending_ and the
    // pairs go, and the record that owns the shape is freed last. As its pairs are dropped, a
    // removed collider causes no exit calls.
    Detach(rec);
    std::erase(pending_, rec);
    DropPairsOf(rec->id);
    colliders_.erase(c);
}

void BulletPhysics::ColliderChanged(Collider* c) {
    ColliderRecord* rec = RecordOf(c);
    if (!rec) return;
    // Copied at once, as contacts read the material from the record and not from the collider.
    rec->material = c->material();
    // A trigger needs a body of its own and a solid collider may share one, so switching means
    // attaching afresh. Other changes just need a new shape.
    if (rec->body && rec->trigger != c->isTrigger()) {
        Detach(rec);
        pending_.push_back(rec);
        return;
    }
    rec->shapeDirty = true;
    if (rec->body) rec->body->dirty = true;
}

void BulletPhysics::AddRigidbody(Rigidbody* rb) {
    if (RigidOf(rb)) return;
    BodyRecord* b = NewBody(BodyKind::Rigid);
    b->rb = rb;
    b->kinematic = rb->isKinematic_;
    // The compound is there from the start, even when a single collider's shape is used directly:
    // Detach falls back to it when that collider leaves.
    b->compound = std::make_unique<btCompoundShape>();
    rigidOf_[rb] = b;
    newRigid_.push_back(b);
}

void BulletPhysics::RemoveRigidbody(Rigidbody* rb) {
    BodyRecord* b = RigidOf(rb);
    if (!b) return;
    // Without a built body the component's fields still hold the values to start with, so they are
    // left alone.
    if (b->object) {
        rb->velocity_ = FromBt(b->rigid()->getLinearVelocity());
        rb->angularVelocity_ = FromBt(b->rigid()->getAngularVelocity());
    }
    // Its colliders stay; they find their new owner (or become static) at the next step.
    TakeOut(b);
    // The body is about to be destroyed together with its compound, so its colliders are simply
    // unhooked here instead of going through Detach.
    for (ColliderRecord* c : b->shapes) {
        c->body = nullptr;
        pending_.push_back(c);
    }
    b->shapes.clear();
    // Detach erases from b->triggers, hence the copy. The triggers have to be attached again
    // because their records point to this body as owner.
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->triggers)) {
        Detach(c);
        pending_.push_back(c);
    }
    DestroyBody(b);
}

void BulletPhysics::RigidbodyChanged(Rigidbody* rb) {
    BodyRecord* b = RigidOf(rb);
    if (!b) return;
    // The component has already zeroed its own velocities; this does the same to Bullet's body,
    // which would otherwise carry its motion across the switch.
    if (b->kinematic != rb->isKinematic_) {
        b->kinematic = rb->isKinematic_;
        if (b->object) {
            b->rigid()->setLinearVelocity(btVector3(0, 0, 0));
            b->rigid()->setAngularVelocity(btVector3(0, 0, 0));
            b->rigid()->clearForces();
        }
    }
    TakeOut(b);
    b->dirty = true;
}

BodyRecord* BulletPhysics::NewBody(BodyKind kind) {
    auto b = std::make_unique<BodyRecord>();
    b->kind = kind;
    // Bodies and colliders draw from one counter. Appending keeps bodies_ in the order of
    // creation, which is also the order in which they are added and stepped.
    b->id = nextId_++;
    BodyRecord* raw = b.get();
    bodies_.push_back(std::move(b));
    return raw;
}

// Frees the record, so `b` is invalid afterwards. Colliders and trigger lists that point to it
// must have been cleared by the caller.
void BulletPhysics::DestroyBody(BodyRecord* b) {
    TakeOut(b);
    if (b->kind == BodyKind::Rigid) rigidOf_.erase(b->rb);
    std::erase(newRigid_, b);
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
}

// Can be called repeatedly. Bullet drops the body's contacts on removal, but touching_ goes by
// collider ids: a body that is rebuilt and found touching the same collider in the next step
// causes neither an exit nor an enter.
void BulletPhysics::TakeOut(BodyRecord* b) {
    if (!b->inWorld) return;
    world_->removeCollisionObject(b->object.get());
    b->inWorld = false;
}

void BulletPhysics::Attach(ColliderRecord* c) {
    if (c->body) return;
    Collider* col = c->collider;
    BodyRecord* owner = FindOwner(col);
    c->trigger = col->isTrigger();
    c->layer = col->layer();
    c->material = col->material();
    // A trigger gets its own body even below a Rigidbody, so it never adds to that body's shape or
    // mass. It remembers the owner for its velocity and to avoid pairing with it, and its pose is
    // tracked in world space.
    if (c->trigger) {
        BodyRecord* b = NewBody(BodyKind::Trigger);
        b->rb = owner ? owner->rb : nullptr;
        b->owner = owner;
        b->shapes.push_back(c);
        c->body = b;
        StoreChain(*c, nullptr);
        if (owner) InsertById(owner->triggers, c);
    } else if (owner) {
        InsertById(owner->shapes, c);
        c->body = owner;
        // The path is stored up to the Rigidbody's Transform, because the collider's place within
        // the body is what matters here.
        StoreChain(*c, owner->rb->transform());
        TakeOut(owner);
        owner->dirty = true;
    } else {
        BodyRecord* b = NewBody(BodyKind::Static);
        b->shapes.push_back(c);
        c->body = b;
        StoreChain(*c, nullptr);
    }
}

// Leaves the collider without a body. The caller then either queues it in pending_ to be attached
// again or deletes its record.
void BulletPhysics::Detach(ColliderRecord* c) {
    BodyRecord* b = c->body;
    if (!b) {
        std::erase(pending_, c);
        return;
    }
    c->body = nullptr;
    if (b->kind == BodyKind::Rigid) {
        std::erase(b->shapes, c);
        // The body must not keep the shape, which may be deleted before the next rebuild.
        if (b->object) {
            TakeOut(b);
            // A directly used shape is replaced by the compound, which is empty in that case;
            // otherwise the one child is removed.
            if (b->direct) {
                b->rigid()->setCollisionShape(b->compound.get());
            } else {
                b->compound->removeChildShape(c->shape.get());
            }
        }
        b->dirty = true;
    } else {
        // Trigger and static bodies hold this one collider, so they end with it.
        if (b->owner) std::erase(b->owner->triggers, c);
        DestroyBody(b);
    }
}

void BulletPhysics::DropPairsOf(uint64_t id) {
    // Bodies that were touching the collider wake up: what held them may be gone.
    for (const Pair& p : touching_) {
        if (p.a != id && p.b != id) continue;
        // The stored collider pointers serve as lookup keys here and are not followed, so a pair
        // may name a collider that is no longer registered.
        const ColliderRecord* other = RecordOf(p.a == id ? p.cb : p.ca);
        const BodyRecord* body = other && other->body ? other->body : nullptr;
        if (body && body->dynamic() && body->object) body->rigid()->activate(true);
    }
    std::erase_if(touching_, [id](const Pair& p) { return p.a == id || p.b == id; });
}

void BulletPhysics::ProcessPending() {
    // A body that joined takes over the colliders below it that belonged elsewhere.
    for (BodyRecord* b : std::vector<BodyRecord*>(newRigid_)) {
        if (!RigidOf(b->rb)) continue;
        for (Collider* col : b->rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
            ColliderRecord* rec = RecordOf(col);
            if (!rec || !rec->body) continue;
            // The former owner: for a solid collider its rigid body, for a trigger the body it
            // belongs to, for a loose collider null. A collider below a nearer Rigidbody still
            // finds that one first and stays where it is.
            const BodyRecord* was = rec->body->kind == BodyKind::Rigid ? rec->body : rec->body->owner;
            if (FindOwner(col) != was) {
                Detach(rec);
                pending_.push_back(rec);
            }
        }
    }
    newRigid_.clear();
    // Colliders can be queued in any order and more than once. Sorting by id restores the order of
    // joining and puts duplicates side by side, where unique removes them.
    std::sort(pending_.begin(), pending_.end(), [](auto* a, auto* b) { return a->id < b->id; });
    pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
    for (ColliderRecord* c : std::vector<ColliderRecord*>(pending_)) Attach(c);
    pending_.clear();
    // Rebuilding comes after all attaching, so a body that gains several colliders is built once.
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->dirty) Rebuild(bodies_[i].get());
}

// ------------------------------------------------------------------ building

void BulletPhysics::BuildShape(ColliderRecord* c, const Vector3& scale) {
    // A mirrored (negative) scale gives a shape of the same size.
    const Vector3 s = glm::abs(scale);
    const float largest = std::max({s.x, s.y, s.z});
    std::unique_ptr<btCollisionShape> shape;
    switch (c->collider->shape()) {
        case Collider::Shape::Sphere: {
            const float r = std::max(static_cast<SphereCollider*>(c->collider)->radius() * largest, kMinExtent);
            shape = std::make_unique<btSphereShape>(r);
            c->volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            c->innerRadius = r;
            break;
        }
        case Collider::Shape::Box: {
            const Vector3 half = glm::max(static_cast<BoxCollider*>(c->collider)->size() * s * 0.5f, Vector3(kMinExtent));
            const float smallest = std::min({half.x, half.y, half.z});
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet's usual margin of 0.04 is too much for a thin box. A smallest half extent of
            // 0.05 gives 0.01, while 0.2 and above keep 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.2f));
            shape = std::move(box);
            c->volume = 8.0f * half.x * half.y * half.z;
            c->innerRadius = smallest;
            break;
        }
        case Collider::Shape::Capsule: {
            const auto* cap = static_cast<CapsuleCollider*>(c->collider);
            const int axis = cap->direction();
            // The radius grows with the larger of the two axes across the capsule. For axis 1
            // these are 2 and 0.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(cap->radius() * across, kMinExtent);
            // Bullet wants the distance between the centres of the two caps, not the full height.
            // A height of 2 with a radius of 0.5 gives 1; a capsule shorter than its two caps
            // becomes a sphere.
            const float between = std::max(cap->height() * s[axis] - 2.0f * r, 0.0f);
            if (axis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(r, between);
            } else if (axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(r, between);
            } else {
                shape = std::make_unique<btCapsuleShape>(r, between);
            }
            c->volume = Mathf::PI * r * r * between + 4.0f / 3.0f * Mathf::PI * r * r * r;
            c->innerRadius = r;
            break;
        }
    }
    // Lets RecordOfShape find the collider from a contact. Storing the new shape frees the old
    // one, so callers give the body its new shape before it is used again.
    shape->setUserPointer(c);
    c->shape = std::move(shape);
    c->shapeScale = scale;
    c->shapeDirty = false;
}

void BulletPhysics::UpdateMasks(BodyRecord* b) {
    b->present = b->collideWith = b->triggerWith = 0;
    for (const ColliderRecord* c : b->shapes) {
        // One bit for each layer: a collider on layer 11 sets bit 11, which is 2048. The three
        // masks are unions over the body's colliders, so a match means that some pair qualifies,
        // not that each one does.
        b->present |= 1u << c->layer;
        b->collideWith |= Physics::InteractionMask(c->layer, LayerInteraction::Collide);
        b->triggerWith |= Physics::InteractionMask(c->layer, LayerInteraction::Trigger);
    }
}

bool BulletPhysics::Pairable(const BodyRecord* a, const BodyRecord* b) {
    if (a->shapes.empty() || b->shapes.empty()) return false;
    if (a->rb && a->rb == b->rb) return false;  // parts of one body
    const bool collide = (a->collideWith & b->present) != 0;
    const bool trigger = (a->triggerWith & b->present) != 0;
    const bool anyBody = a->rb || b->rb;
    // With a trigger involved, either rule will do, but one side has to belong to a Rigidbody. Two
    // loose triggers never pair.
    if (a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger) return (collide || trigger) && anyBody;
    // Solid contact needs a dynamic body, while a trigger rule makes do with a kinematic one. So a
    // kinematic body and a static collider don't pair on colliding layers, but they do on layers
    // with the trigger rule.
    return (collide && (a->dynamic() || b->dynamic())) || (trigger && anyBody);
}

void BulletPhysics::Rebuild(BodyRecord* b) {
    if (b->kind == BodyKind::Rigid) {
        RebuildRigid(b);
    } else {
        RebuildSingle(b);
    }
}

void BulletPhysics::RebuildRigid(BodyRecord* b) {
    // Shape, mass and flags change below, and Bullet sorts bodies by them when they are added, so
    // the body is taken out first and added again at the end.
    TakeOut(b);
    Rigidbody* rb = b->rb;
    const Transform* t = rb->transform();
    for (ColliderRecord* c : b->shapes) {
        Frame rel;
        // Objects between collider and body may have been rearranged since the path was stored, so
        // it is taken anew before composing again.
        if (!Compose(*c, t, rel)) {
            StoreChain(*c, t);
            Compose(*c, t, rel);
        }
        c->layer = c->collider->layer();
        c->placed = WithCenter(rel, c->collider->center());
        if (c->shapeDirty || c->shapeScale != rel.scale) BuildShape(c, rel.scale);
    }

    // The centre of mass: the colliders' centres weighted by volume, unless set.
    Vector3 com(0.0f);
    float volume = 0.0f;
    for (const ColliderRecord* c : b->shapes) {
        // A volume of 1 at x = 0 and one of 3 at x = 4 give (0 + 12) / 4 = 3.
        com += c->placed.position * c->volume;
        volume += c->volume;
    }
    if (volume > 0.0f) com /= volume;
    const bool custom = rb->customCenterOfMass_;
    if (custom) com = rb->centerOfMass_;

    // Kept for the check below: if the body's origin shifts against the Transform, the Bullet pose
    // must be set even though the Transform stood still.
    const Vector3 oldOffset = b->frameOffset;
    const Quaternion oldRotation = b->frameRotation;
    // One collider's own convex shape lets Bullet sweep it (continuous detection).
    b->direct = b->shapes.size() == 1 && !custom;
    // Bullet puts the centre of mass at the object's origin, so the origin is moved there.
    // frameOffset and frameRotation describe it relative to the Transform, and BodyPose takes them
    // out again. A single collider lends its own pose, as its shape can't be shifted.
    if (b->direct) {
        b->frameOffset = b->shapes.front()->placed.position;
        b->frameRotation = b->shapes.front()->placed.rotation;
    } else {
        b->frameOffset = com;
        b->frameRotation = Quat::Identity();
    }
    const btTransform frame = ToBt(b->frameOffset, b->frameRotation);
    const btTransform toFrame = frame.inverse();

    while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
    btCollisionShape* shape = b->compound.get();
    if (b->direct) {
        shape = b->shapes.front()->shape.get();
    } else {
        for (ColliderRecord* c : b->shapes)
            b->compound->addChildShape(toFrame * ToBt(c->placed.position, c->placed.rotation), c->shape.get());
    }

    // Bullet takes a mass of 0 as infinite, so nothing pushes a kinematic body.
    const float mass = b->kinematic ? 0.0f : rb->mass_;
    btVector3 inertia(0, 0, 0);
    if (!b->kinematic && !b->shapes.empty()) {
        if (b->direct) {
            shape->calculateLocalInertia(mass, inertia);
        } else {
            // Each collider's share of the mass by volume, moved to the centre of
            // mass (parallel axes); the products of inertia are left out.
            const float n = static_cast<float>(b->shapes.size());
            for (const ColliderRecord* c : b->shapes) {
                // With volumes of 1 and 3 and a mass of 8, the colliders get 2 and 6.
                const float m = volume > 0.0f ? mass * c->volume / volume : mass / n;
                btVector3 local;
                c->shape->calculateLocalInertia(m, local);
                const glm::mat3 r = glm::mat3_cast(c->placed.rotation);
                const Vector3 d = c->placed.position - com;
                for (int k = 0; k < 3; ++k) {
                    float ik = 0.0f;
                    // r[j] is the collider's axis j, so this sums its own inertia values weighted
                    // by the square of each axis's part along k: the diagonal of the rotated
                    // tensor.
                    for (int j = 0; j < 3; ++j) ik += r[j][k] * r[j][k] * local[j];
                    // The bracket is the squared distance from axis k. For d = (3, 0, 4) and m = 2
                    // it adds 32 about x, 50 about y and 18 about z.
                    inertia[k] += ik + m * (glm::dot(d, d) - d[k] * d[k]);
                }
            }
        }
    }

    const bool fresh = !b->object;
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(b);
        b->object = std::move(body);
    }
    btRigidBody* body = b->rigid();
    body->setCollisionShape(shape);
    // Has to come before the flags and the gravity: with a mass of 0 it marks the object static,
    // which the flags below overwrite, and Bullet multiplies the gravity by the mass set here.
    body->setMassProps(mass, inertia);
    body->setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                            (b->kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
    // Without this flag, adding the body to the world would replace its gravity with the world's,
    // which is zero.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    body->updateInertiaTensor();
    ApplyGravity(b);
    body->setDamping(Damping(rb->drag_), Damping(rb->angularDrag_));
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (b->direct && rb->detection_ == CollisionDetectionMode::Continuous) {
        const float inner = b->shapes.front()->innerRadius;
        // A step that moves the body further than this is swept with the inner sphere. A collider
        // with an inner radius of 0.5 is swept from 0.25 metres per step on, with a sphere of
        // 0.45. A threshold of 0, as below, turns sweeping off.
        body->setCcdMotionThreshold(inner * 0.5f);
        body->setCcdSweptSphereRadius(inner * 0.9f);
    } else {
        body->setCcdMotionThreshold(0.0f);
    }
    // Kinematic bodies must stay awake to push others. When the body turns dynamic, the state has
    // to be forced back, since a plain setActivationState doesn't leave DISABLE_DEACTIVATION.
    if (b->kinematic) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
        body->forceActivationState(ACTIVE_TAG);
    }

    const Frame pose = WorldFrame(t);
    const bool unmoved =
        !fresh && SamePose(pose, b->lastPose) && oldOffset == b->frameOffset && oldRotation == b->frameRotation;
    // When just a setting such as the mass changed, the simulated pose is left as it is.
    if (!unmoved) {
        const btTransform world = ToBt(pose.position, pose.rotation) * frame;
        body->setWorldTransform(world);
        // A kinematic body keeps its previous pose, so the move gives it a velocity.
        if (fresh || !b->kinematic) body->setInterpolationWorldTransform(world);
    }
    b->lastPose = pose;
    // A body that was built before keeps Bullet's velocities. For a new one the stored velocity
    // goes in first, because setting it after the queued pushes would wipe out their impulses.
    if (fresh && !b->kinematic) {
        body->setLinearVelocity(ToBt(rb->velocity_));
        body->setAngularVelocity(ToBt(rb->angularVelocity_));
        ApplyPending(b);
    }
    rb->pending_.clear();
    if (!b->kinematic) body->activate(true);

    // Adding the body can start pairing right away, and PairFilter reads these masks, so they must
    // be current before that.
    UpdateMasks(b);
    world_->addRigidBody(body, -1, -1);
    b->inWorld = true;
    b->dirty = false;
}

void BulletPhysics::RebuildSingle(BodyRecord* b) {
    TakeOut(b);
    ColliderRecord* c = b->shapes.front();
    Frame w;
    if (!Compose(*c, nullptr, w)) {
        StoreChain(*c, nullptr);
        Compose(*c, nullptr, w);
    }
    c->layer = c->collider->layer();
    c->placed = WithCenter(w, c->collider->center());
    if (c->shapeDirty || c->shapeScale != w.scale) BuildShape(c, w.scale);
    if (!b->object) {
        // A body without mass: Bullet's solver expects every contact's objects to be bodies.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c->shape.get());
        b->object = std::make_unique<btRigidBody>(info);
        b->object->setUserPointer(b);
    }
    btRigidBody* o = b->rigid();
    o->setCollisionShape(c->shape.get());
    // Bullet skips pairs in which both objects sleep. Static objects sleep for good, so a trigger
    // that belongs to a Rigidbody is made kinematic and kept awake to notice them too.
    const bool moving = b->kind == BodyKind::Trigger && b->rb;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b->kind == BodyKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    o->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const btTransform x = ToBt(c->placed.position, c->placed.rotation);
    o->setWorldTransform(x);
    // Both poses are set alike so that Bullet doesn't read the placement as motion.
    o->setInterpolationWorldTransform(x);
    UpdateMasks(b);
    world_->addRigidBody(o, -1, -1);
    if (moving) o->forceActivationState(DISABLE_DEACTIVATION);
    b->inWorld = true;
    b->dirty = false;
}

void BulletPhysics::ApplyGravity(BodyRecord* b) {
    if (!b->object) return;
    const bool on = b->rb->useGravity_ && !b->kinematic;
    b->rigid()->setGravity(on ? ToBt(gravity_) : btVector3(0, 0, 0));
}

void BulletPhysics::ApplyPending(BodyRecord* b) {
    // The queue is moved out before the loop, since AddForce and AddTorque append to the same
    // queue when there is no built body.
    const auto pending = std::move(b->rb->pending_);
    b->rb->pending_.clear();
    for (const auto& p : pending) {
        if (p.torque) {
            AddTorque(b->rb, p.amount, p.mode);
        } else {
            AddForce(b->rb, p.amount, p.mode);
        }
    }
}

// Scales the spin and keeps its axis: 100 rad/s with a limit of 50 is halved. Needs a built rigid
// body.
void BulletPhysics::ClampSpin(BodyRecord* b) {
    btRigidBody* body = b->rigid();
    const btVector3 w = body->getAngularVelocity();
    const float max = b->rb->maxAngularVelocity_;
    const float len = w.length();
    if (len > max && len > 0.0f) body->setAngularVelocity(w * (max / len));
}

// ------------------------------------------------------------------ stepping

void BulletPhysics::SyncBody(BodyRecord* b, std::vector<ColliderRecord*>& rehome) {
    if (b->kind == BodyKind::Rigid) {
        const Transform* t = b->rb->transform();
        // A collider that moved within the body (a spinning part) is moved in
        // the compound in place; anything else rebuilds the body.
        const bool inPlace = b->object && b->inWorld && !b->direct &&
                             b->compound->getNumChildShapes() == static_cast<int>(b->shapes.size());
        // Turns a place relative to the Transform into one relative to the body's origin, the
        // frame the compound's children are in.
        const btTransform toFrame = ToBt(b->frameOffset, b->frameRotation).inverse();
        bool movedInside = false;
        for (size_t i = 0; i < b->shapes.size(); ++i) {
            ColliderRecord* c = b->shapes[i];
            Frame rel;
            if (!Compose(*c, t, rel)) {
                // Collected and not detached on the spot, because Detach changes the lists that
                // this loop and the one in Sync walk through.
                rehome.push_back(c);
                b->dirty = true;
                continue;
            }
            if (c->layer != c->collider->layer() || rel.scale != c->shapeScale) {
                b->dirty = true;
                continue;
            }
            const Frame placed = WithCenter(rel, c->collider->center());
            if (SamePose(placed, c->placed)) continue;
            c->placed = placed;
            if (!inPlace) {
                b->dirty = true;
                continue;
            }
            b->compound->updateChildTransform(static_cast<int>(i), toFrame * ToBt(placed.position, placed.rotation),
                                              false);
            movedInside = true;
        }
        // The rebuild that follows also takes over the Transform's pose, so there is nothing more
        // to do here.
        if (b->dirty || !b->object) {
            b->dirty = true;
            return;
        }
        // The box is recomputed once for all moved children, which is why updateChildTransform was
        // told to leave it. Centre of mass and inertia keep their values from the last rebuild.
        if (movedInside) {
            b->compound->recalculateLocalAabb();
            b->rigid()->activate(true);
        }
        const Frame pose = WorldFrame(t);
        // lastPose is what the last rebuild, sync or step left in the Transform, so a difference
        // means that other code has moved it since.
        if (SamePose(pose, b->lastPose)) return;
        const btTransform world = ToBt(pose.position, pose.rotation) * ToBt(b->frameOffset, b->frameRotation);
        btRigidBody* body = b->rigid();
        body->setWorldTransform(world);
        if (!b->kinematic) {
            // Moved by code: a teleport, keeping the velocity.
            body->setInterpolationWorldTransform(world);
            body->activate(true);
        }
        b->lastPose = pose;
        return;
    }
    ColliderRecord* c = b->shapes.front();
    const Transform* t = c->collider->transform();
    const uint64_t revision = t->worldRevision();
    const Vector3 center = c->collider->center();
    // A quick way out for colliders at rest, which spares them composing the whole hierarchy on
    // each sync.
    const bool unmoved = revision == c->syncedRevision && center == c->syncedCenter;
    if (unmoved && !b->dirty && b->object && c->layer == c->collider->layer() && !c->shapeDirty &&
        t->lossyScale() == c->shapeScale)
        return;
    Frame w;
    if (!Compose(*c, nullptr, w)) {
        rehome.push_back(c);
        return;
    }
    // Returns before the revision is stored, so the next sync looks at this collider in full
    // again.
    if (c->layer != c->collider->layer() || c->shapeDirty || w.scale != c->shapeScale || !b->object) {
        b->dirty = true;
        return;
    }
    const Frame placed = WithCenter(w, center);
    c->syncedRevision = revision;
    c->syncedCenter = center;
    if (SamePose(placed, c->placed)) return;
    c->placed = placed;
    const btTransform x = ToBt(placed.position, placed.rotation);
    b->object->setWorldTransform(x);
    b->object->setInterpolationWorldTransform(x);
    // Bullet refreshes the boxes of active objects by itself; a static one has to be updated here
    // or it would be found at its old place.
    if (b->inWorld) world_->updateSingleAabb(b->object.get());
}

void BulletPhysics::Sync() {
    // The filter is asked when two boxes begin to overlap, so pairs that exist already would keep
    // the old rule. Taking every body out and adding it again asks it anew.
    if (matrixRevision_ != Physics::matrixRevision()) {
        matrixRevision_ = Physics::matrixRevision();
        for (auto& b : bodies_) {
            TakeOut(b.get());
            b->dirty = true;
        }
    }
    if (gravity_ != Physics::gravity) {
        gravity_ = Physics::gravity;
        for (auto& b : bodies_)
            if (b->kind == BodyKind::Rigid && b->object) {
                ApplyGravity(b.get());
                if (!b->kinematic) b->rigid()->activate(true);
            }
    }
    // Run before the loop so that new colliders have a body, and again after it for the bodies
    // marked dirty and the colliders collected in `rehome`.
    ProcessPending();
    std::vector<ColliderRecord*> rehome;
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i].get(), rehome);
    for (ColliderRecord* c : rehome) {
        Detach(c);
        pending_.push_back(c);
    }
    ProcessPending();
}

void BulletPhysics::Step(float dt) {
    Sync();
    for (auto& b : bodies_) {
        if (b->kind != BodyKind::Rigid || !b->inWorld) continue;
        // Noted before the step because the solver changes the velocities; the hooks report the
        // speed at which things met. The activity is noted as well, so a body that falls asleep in
        // this step still writes its last pose.
        b->stepVelocity = FromBt(b->rigid()->getLinearVelocity());
        b->activeInStep = b->rigid()->isActive();
    }
    // With 0 substeps Bullet makes a single step of exactly dt and carries no remainder over to
    // the next call.
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    GatherContacts();
    Dispatch();
}

void BulletPhysics::WriteBack() {
    for (auto& b : bodies_) {
        if (!b->dynamic() || !b->inWorld || !b->activeInStep) continue;
        ClampSpin(b.get());
        Vector3 p;
        Quaternion q;
        BodyPose(b->rb, p, q);
        Transform* t = b->rb->transform();
        t->SetPosition(p);
        t->SetRotation(q);
        // Read back from the Transform instead of taken from p and q: converting to local values
        // and back may round, and the next sync compares exactly.
        b->lastPose = WorldFrame(t);
    }
}

// ------------------------------------------------------------------ contacts

void BulletPhysics::MuteTriggerRuleContacts() {
    // Only bodies whose colliders both collide and trigger with each other need
    // a look at the colliders of each contact.
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const BodyRecord* a = RecordOfObject(m->getBody0());
        const BodyRecord* b = RecordOfObject(m->getBody1());
        // With one kind of rule between the bodies there is nothing to sort out: pure trigger
        // pairs already get no response from the Dispatcher.
        if (!a || !b || !(a->triggerWith & b->present) || !(a->collideWith & b->present)) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        const ColliderRecord* ca = a->ChildAt(pt.m_index0);
        const ColliderRecord* cb = b->ChildAt(pt.m_index1);
        const bool mute =
            ca && cb && Physics::GetLayerInteraction(ca->layer, cb->layer) == LayerInteraction::Trigger;
        // The solver leaves out points whose distance lies above the threshold, so the negative
        // limit silences all of them, while GatherContacts still sees the contact. The other value
        // is written each time too, because a manifold lives on over several steps.
        m->setContactProcessingThreshold(mute ? -BT_LARGE_FLOAT : BT_LARGE_FLOAT);
    }
}

void BulletPhysics::GatherContacts() {
    current_.clear();
    auto stepVelocity = [](const BodyRecord* b) {
        if (b->kind == BodyKind::Rigid) return b->stepVelocity;
        // A trigger moves with its Rigidbody, so it reports that body's velocity. Turning is not
        // taken into account.
        if (b->owner) return b->owner->stepVelocity;
        return Vector3(0.0f);
    };
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const BodyRecord* ba = RecordOfObject(m->getBody0());
        const BodyRecord* bb = RecordOfObject(m->getBody1());
        if (!ba || !bb) continue;
        int deepest = 0;
        // Distances are negative when shapes overlap, so the smallest is the deepest. Of 0.01,
        // -0.03 and -0.01 the second is taken.
        for (int j = 1; j < points; ++j)
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = j;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        const ColliderRecord* ca = ba->ChildAt(pt.m_index0);
        const ColliderRecord* cb = bb->ChildAt(pt.m_index1);
        if (!ca || !cb || ca == cb) continue;
        // The masks let whole bodies pair, so the rule is looked up again for the two colliders
        // that touch.
        const LayerInteraction rule = Physics::GetLayerInteraction(ca->layer, cb->layer);
        if (rule == LayerInteraction::Ignore) continue;
        const bool trigger = ca->trigger || cb->trigger || rule == LayerInteraction::Trigger;
        if (trigger ? !(ba->rb || bb->rb) : !(ba->dynamic() || bb->dynamic())) continue;

        Pair p;
        p.kind = trigger ? PairKind::Trigger : PairKind::Collision;
        p.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0.
        const Vector3 normal = FromBt(pt.m_normalWorldOnB);
        const Vector3 va = stepVelocity(ba), vb = stepVelocity(bb);
        // The collider that joined first is made side a, so a pair has the same key whichever way
        // round Bullet reports it. The normal then points from b towards a, and `relative` is the
        // velocity of b seen from a: with a at rest and b falling at 5 it is (0, -5, 0).
        if (ca->id < cb->id) {
            p.a = ca->id, p.b = cb->id, p.ca = ca->collider, p.cb = cb->collider;
            p.normal = normal;
            p.relative = vb - va;
        } else {
            p.a = cb->id, p.b = ca->id, p.ca = cb->collider, p.cb = ca->collider;
            p.normal = -normal;
            p.relative = va - vb;
        }
        current_.push_back(p);
    }
    // The kind is part of the key, so a pair that turns from collision to trigger causes an exit
    // of the one and an enter of the other.
    auto key = [](const Pair& p) { return std::tuple(p.a, p.b, p.kind); };
    std::stable_sort(current_.begin(), current_.end(), [&](const Pair& x, const Pair& y) { return key(x) < key(y); });
    // Two colliders can share several manifolds. The stable sort keeps their order, so the first
    // one's point stays.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [&](const Pair& x, const Pair& y) { return key(x) == key(y); }),
                   current_.end());

    // Pairs that ended, then pairs that began, each in key order.
    std::vector<Event> enters;
    events_.clear();
    size_t i = 0, j = 0;
    // Walks two lists sorted by the same key. With (1,2) and (1,5) touching before and (1,2) and
    // (3,4) now, it yields an exit for (1,5) and an enter for (3,4).
    while (i < touching_.size() || j < current_.size()) {
        if (j == current_.size() || (i < touching_.size() && key(touching_[i]) < key(current_[j]))) {
            const Pair& p = touching_[i++];
            // An exit carries the point, normal and velocity of the last step in which the pair
            // touched.
            events_.push_back({p.kind, false, Ref<Collider>(p.ca), Ref<Collider>(p.cb), p.point, p.normal, p.relative});
        } else if (i == touching_.size() || key(current_[j]) < key(touching_[i])) {
            const Pair& p = current_[j++];
            enters.push_back({p.kind, true, Ref<Collider>(p.ca), Ref<Collider>(p.cb), p.point, p.normal, p.relative});
        } else {
            ++i, ++j;
        }
    }
    events_.insert(events_.end(), enters.begin(), enters.end());
    touching_.swap(current_);
}

void BulletPhysics::Dispatch() {
    std::vector<Event> events;
    // Taken out of the member first, so nothing that a hook sets off can change the list being
    // walked.
    events.swap(events_);
    for (const Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        Deliver(a, b, e, true);
        // Looked up again, as the hooks of the first side may have destroyed or disabled either
        // collider.
        a = e.a.get();
        b = e.b.get();
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        Deliver(b, a, e, false);
    }
}

void BulletPhysics::Deliver(Collider* self, Collider* other, const Event& e, bool sideA) {
    std::vector<Ref<Behaviour>> receivers;
    // Borrows the member's buffer to save an allocation and returns it at the end. A nested call
    // finds the member empty and works on its own list.
    receivers.swap(receivers_);
    receivers.clear();
    GameObject* go = self->gameObject();
    // All receivers are gathered before the first hook runs, so hooks may add or remove behaviours
    // without upsetting the loop.
    for (Behaviour* h : go->GetComponents<Behaviour>()) receivers.emplace_back(h);
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != go)
        for (Behaviour* h : rb->gameObject()->GetComponents<Behaviour>()) receivers.emplace_back(h);

    const Ref<Collider> selfRef(self), otherRef(other);
    for (const Ref<Behaviour>& ref : receivers) {
        Behaviour* h = ref.get();
        if (!h || !h->awoken() || !h->isActiveAndEnabled()) continue;
        Collider* s = selfRef.get();
        Collider* o = otherRef.get();
        // A missing receiver is just skipped, but without one of the colliders there is nothing
        // left to report to anybody.
        if (!s || !o || !s->inWorld() || !o->inWorld()) break;
        if (e.kind == PairKind::Trigger) {
            if (e.enter) {
                h->OnTriggerEnter(o);
            } else {
                h->OnTriggerExit(o);
            }
            continue;
        }
        // Filled anew for each receiver, so changes made by one hook don't reach the next.
        Collision col;
        col.collider = o;
        col.gameObject = o->gameObject();
        col.rigidbody = o->attachedRigidbody();
        col.point = e.point;
        // Stored for side a and turned round for side b. The receiver thus gets a normal pointing
        // from the other collider towards its own, and the other's velocity relative to its own.
        col.normal = sideA ? e.normal : -e.normal;
        col.relativeVelocity = sideA ? e.relative : -e.relative;
        if (e.enter) {
            h->OnCollisionEnter(col);
        } else {
            h->OnCollisionExit(col);
        }
    }
    receivers.swap(receivers_);
}

// ------------------------------------------------------------------ body state

Vector3 BulletPhysics::Velocity(const Rigidbody* rb) const {
    const btRigidBody* body = BuiltBody(rb);
    return body ? FromBt(body->getLinearVelocity()) : rb->velocity_;
}

void BulletPhysics::SetVelocity(const Rigidbody* rb, const Vector3& v) {
    // Without a built body nothing is done here: Rigidbody has stored the value already, and the
    // first rebuild picks it up.
    if (btRigidBody* body = BuiltBody(rb)) {
        body->setLinearVelocity(ToBt(v));
        // Setting a velocity of zero doesn't wake a sleeping body.
        if (v != Vector3(0.0f)) body->activate(true);
    }
}

Vector3 BulletPhysics::AngularVelocity(const Rigidbody* rb) const {
    const btRigidBody* body = BuiltBody(rb);
    return body ? FromBt(body->getAngularVelocity()) : rb->angularVelocity_;
}

void BulletPhysics::SetAngularVelocity(const Rigidbody* rb, const Vector3& w) {
    if (btRigidBody* body = BuiltBody(rb)) {
        body->setAngularVelocity(ToBt(w));
        if (w != Vector3(0.0f)) body->activate(true);
    }
}

void BulletPhysics::AddForce(const Rigidbody* rb, const Vector3& force, ForceMode mode) {
    btRigidBody* body = BuiltBody(rb);
    if (!body) {
        // The push is kept in the component's queue, which ApplyPending empties when the body is
        // first built.
        const_cast<Rigidbody*>(rb)->pending_.push_back({force, mode, false});
        return;
    }
    if (RigidOf(rb)->kinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Bullet divides by the mass again: for 2 kg, an acceleration of 3 becomes a force of 6
        // and so a gain of 3 m/s per second.
        case ForceMode::Acceleration: body->applyCentralForce(f * rb->mass_); break;
        case ForceMode::Impulse: body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + f); break;
    }
    body->activate(true);
}

void BulletPhysics::AddTorque(const Rigidbody* rb, const Vector3& torque, ForceMode mode) {
    btRigidBody* body = BuiltBody(rb);
    if (!body) {
        const_cast<Rigidbody*>(rb)->pending_.push_back({torque, mode, true});
        return;
    }
    if (RigidOf(rb)->kinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration whatever the inertia.
            const btMatrix3x3& inv = body->getInvInertiaTensorWorld();
            // A body without colliders has no inertia and a zero matrix here, which can't be
            // inverted, so the torque is dropped.
            if (inv.determinant() != 0.0f) body->applyTorque(inv.inverse() * t);
            break;
        }
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + t); break;
    }
    // Impulses and velocity changes act at once, so the limit is applied now and not just after
    // the next step.
    ClampSpin(RigidOf(rb));
    body->activate(true);
}

bool BulletPhysics::CenterOfMass(const Rigidbody* rb, Vector3& out) const {
    const BodyRecord* b = RigidOf(rb);
    if (!b || !b->object) return false;
    // For a body with one collider used directly this is the collider's centre, otherwise the
    // weighted or custom centre.
    out = b->frameOffset;
    return true;
}

bool BulletPhysics::BodyPose(const Rigidbody* rb, Vector3& position, Quaternion& rotation) const {
    const BodyRecord* b = RigidOf(rb);
    if (!b || !b->object) return false;
    const btTransform& world = b->object->getWorldTransform();
    // Undoes the frame from RebuildRigid, where the world pose is the Transform's pose times the
    // frame. With an offset of (0, 1, 0), no rotation and a Bullet origin at (0, 5, 0), the
    // position is (0, 4, 0).
    rotation = glm::normalize(FromBt(world.getRotation()) * glm::inverse(b->frameRotation));
    position = FromBt(world.getOrigin()) - rotation * b->frameOffset;
    return true;
}

void BulletPhysics::SetSleeping(const Rigidbody* rb, bool sleeping) {
    btRigidBody* body = BuiltBody(rb);
    if (!body || RigidOf(rb)->kinematic) return;
    if (sleeping) {
        // The velocities are cleared so that the body doesn't resume its old motion when something
        // wakes it.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    } else {
        body->activate(true);
    }
}

bool BulletPhysics::IsSleeping(const Rigidbody* rb) const {
    const btRigidBody* body = BuiltBody(rb);
    // A body that is slow but still waiting out its time counts as awake, as does one that isn't
    // built yet.
    return body && !RigidOf(rb)->kinematic && body->getActivationState() == ISLAND_SLEEPING;
}

// ------------------------------------------------------------------ queries

namespace {

class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(int mask, bool hitTriggers) : mask_(static_cast<uint32_t>(mask)), hitTriggers_(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRecord* b = RecordOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // A first pass over whole bodies. Their colliders can lie on different layers, so
        // addSingleResult checks the one that was hit again.
        return b && (b->present & mask_) && (hitTriggers_ || b->kind != BodyKind::Trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const BodyRecord* b = RecordOfObject(r.m_collisionObject);
        // For a compound Bullet passes the child's number in this field; a plain shape comes
        // without one and counts as child 0.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        const ColliderRecord* c = b ? b->ChildAt(child) : nullptr;
        // Returning the unchanged fraction rejects the hit and lets the ray search on as far as
        // before.
        if (!c || !(mask_ & (1u << c->layer)) || (c->trigger && !hitTriggers_)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    const ColliderRecord* hit = nullptr;
    btVector3 normal;

private:
    uint32_t mask_;
    bool hitTriggers_;
};

}  // namespace

bool BulletPhysics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                            int layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away as well. `hit` is left untouched
    // whenever the result is false.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    Sync();
    // The sync moves rigid bodies without refreshing their boxes, and the ray goes by the boxes
    // first.
    world_->updateAabbs();
    // The default distance is infinity, and an infinite end point would leave no usable fractions
    // along the ray.
    const float reach = std::min(maxDistance, kFarRay);
    const Vector3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCallback cb(layerMask, hitTriggers);
    world_->rayTest(from, to, cb);
    if (!cb.hit) return false;
    hit.collider = cb.hit->collider;
    hit.rigidbody = cb.hit->body ? cb.hit->body->rb : nullptr;
    // The fraction counts along the shortened ray: 0.25 of a reach of 40 is 10 metres.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = Vec::Normalized(FromBt(cb.normal));
    return true;
}

std::unique_ptr<PhysicsBackend> CreatePhysics() { return std::make_unique<BulletPhysics>(); }

}  // namespace engine::bullet
