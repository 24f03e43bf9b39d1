/*
 * Gives the game one current physics world and passes the work on to the backend it owns.
 * Membership is kept on two sides: the component's world_ pointer, which Rigidbody uses to choose
 * between forwarding a call and storing the value, and the backend's own records. Joining sets the
 * pointer and then tells the backend; leaving does it the other way round. Worlds can nest, with
 * previous_ linking a world to the one it replaced.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {
PhysicsWorld* g_current = nullptr;
}

PhysicsWorld::PhysicsWorld(std::unique_ptr<PhysicsBackend> backend)
    : impl_(std::move(backend)), previous_(g_current) {
    // The other methods use impl_ without a check, so a missing backend ends the program here.
    if (!impl_) {
        Log::Error("PhysicsWorld: no simulation given");
        std::abort();
    }
    g_current = this;
    // Bodies and colliders enabled before this world existed join it now.
    if (World* world = World::CurrentOrNull()) {
        // The world_ test leaves components of an outer world where they are; a nested world takes
        // in just those that belong to none.
        for (Rigidbody* rb : world->FindObjectsOfType<Rigidbody>())
            if (rb->awoken() && rb->isActiveAndEnabled() && !rb->world_) AddRigidbody(rb);
        for (Collider* c : world->FindObjectsOfType<Collider>())
            if (c->awoken() && c->isActiveAndEnabled() && !c->world_) AddCollider(c);
    }
}

// Both lists are copies, so removing members while walking them is fine. Everything must leave
// before the backend goes: bodies get their velocities back and no component keeps a pointer to
// this world.
PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody* rb : impl_->Rigidbodies()) RemoveRigidbody(rb);
    for (Collider* c : impl_->Colliders()) RemoveCollider(c);
    impl_.reset();
    // previous_ is a plain pointer taken at construction, so nested worlds have to end in the
    // reverse order of their creation.
    if (g_current == this) g_current = previous_;
}

// For callers that can't go on without a world; those that can, such as Rigidbody::OnEnable, ask
// CurrentOrNull.
PhysicsWorld& PhysicsWorld::Current() {
    if (!g_current) {
        Log::Error("PhysicsWorld: no physics world exists; create one before stepping physics");
        std::abort();
    }
    return *g_current;
}

PhysicsWorld* PhysicsWorld::CurrentOrNull() { return g_current; }

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }
void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
    return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
size_t PhysicsWorld::touchingPairCount() const { return impl_->touchingPairCount(); }

void PhysicsWorld::AddCollider(Collider* c) {
    c->world_ = this;
    impl_->AddCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    impl_->RemoveCollider(c);
    c->world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider* c) { impl_->ColliderChanged(c); }

void PhysicsWorld::AddRigidbody(Rigidbody* rb) {
    rb->world_ = this;
    impl_->AddRigidbody(rb);
}

// The backend writes the last velocities into the component first. Once world_ is null, the
// component's getters read those stored values.
void PhysicsWorld::RemoveRigidbody(Rigidbody* rb) {
    impl_->RemoveRigidbody(rb);
    rb->world_ = nullptr;
}

void PhysicsWorld::RigidbodyChanged(Rigidbody* rb) { impl_->RigidbodyChanged(rb); }
Vector3 PhysicsWorld::Velocity(const Rigidbody* rb) const { return impl_->Velocity(rb); }
void PhysicsWorld::SetVelocity(Rigidbody* rb, const Vector3& v) { impl_->SetVelocity(rb, v); }
Vector3 PhysicsWorld::AngularVelocity(const Rigidbody* rb) const { return impl_->AngularVelocity(rb); }
void PhysicsWorld::SetAngularVelocity(Rigidbody* rb, const Vector3& w) { impl_->SetAngularVelocity(rb, w); }
void PhysicsWorld::AddForce(Rigidbody* rb, const Vector3& f, ForceMode mode) { impl_->AddForce(rb, f, mode); }
void PhysicsWorld::AddTorque(Rigidbody* rb, const Vector3& t, ForceMode mode) { impl_->AddTorque(rb, t, mode); }

// Until the backend has built the body, the answer is the centre set by code or zero; the
// colliders are not consulted yet.
Vector3 PhysicsWorld::CenterOfMass(const Rigidbody* rb) const {
    Vector3 c;
    if (impl_->CenterOfMass(rb, c)) return c;
    return rb->customCenterOfMass_ ? rb->centerOfMass_ : Vector3(0.0f);
}

bool PhysicsWorld::BodyPose(const Rigidbody* rb, Vector3& p, Quaternion& q) const { return impl_->BodyPose(rb, p, q); }
void PhysicsWorld::SetSleeping(Rigidbody* rb, bool sleeping) { impl_->SetSleeping(rb, sleeping); }
bool PhysicsWorld::IsSleeping(const Rigidbody* rb) const { return impl_->IsSleeping(rb); }
Rigidbody* PhysicsWorld::AttachedRigidbody(const Collider* c) const { return impl_->AttachedRigidbody(c); }

}  // namespace engine
