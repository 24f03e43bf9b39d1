/*
 * Steps one emitter's particles on the CPU and reports what they hit. Simulate runs first: it
 * settles a pending automatic start, drops the last step's hits, moves the live particles and then
 * emits new ones. Moving records entries into the collision targets in hits_, which
 * SendCollisionMessages and GetCollisionEvents read until the next Simulate clears them.
 * particles_ and extras_ are parallel arrays, so adding, killing and clearing must touch both.
 * Positions and velocities are in world space when worldSpace is set, otherwise in the emitter's
 * local space.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Particles owed by the rate are rounded down; this keeps 59.9999999 from losing one.
constexpr double kCountSlack = 1e-7;
// Must not exceed the 32 bits of the mask in Collide, which shifts 1u by the target's index;
// targets from index 32 on are not tested.
constexpr size_t kTrackedTargets = 32;  // targets whose inside/outside state each particle remembers

// A range of one value returns without asking the generator, so it does not shift the random
// sequence of the other draws.
float Draw(RandomGenerator& r, const ParticleRange& range) {
    return range.min == range.max ? range.min : r.Range(range.min, range.max);
}

// Entry parameter t in [0, 1] of the segment from `a` to `b` into the sphere, or -1.
float SegmentSphere(const Vector3& a, const Vector3& b, const Vector3& c, float r) {
    // Solves |a + t*d - c| = r as a quadratic in t. From z = -3 to z = 1 against a unit sphere at
    // the origin: aa = 16, bb = -24, cc = 8, disc = 64, so t = (24 - 8) / 32 = 0.5, which is z =
    // -1.
    const Vector3 d = b - a;
    const Vector3 f = a - c;
    const float cc = glm::dot(f, f) - r * r;
    if (cc <= 0.0f) return 0.0f;  // starts inside
    const float aa = glm::dot(d, d);
    // A segment of almost no length that starts outside can't enter, and dividing by its aa would
    // blow up.
    if (aa <= 1e-12f) return -1.0f;
    const float bb = 2.0f * glm::dot(f, d);
    const float disc = bb * bb - 4.0f * aa * cc;
    if (disc < 0.0f) return -1.0f;
    // The smaller root is where the line goes in; the larger one is where it comes out.
    const float t = (-bb - std::sqrt(disc)) / (2.0f * aa);
    return (t >= 0.0f && t <= 1.0f) ? t : -1.0f;
}

// Entry parameter of the segment into the axis-aligned box [lo, hi], or -1 (slab test).
float SegmentBox(const Vector3& a, const Vector3& b, const Vector3& lo, const Vector3& hi) {
    // [t0, t1] is the part of the segment inside all slabs seen so far. It starts as the whole
    // segment, so a start inside the box yields 0.
    float t0 = 0.0f, t1 = 1.0f;
    const Vector3 d = b - a;
    for (int k = 0; k < 3; ++k) {
        // Parallel to this slab: there is no crossing to divide for, so the start alone decides.
        if (std::fabs(d[k]) < 1e-12f) {
            if (a[k] < lo[k] || a[k] > hi[k]) return -1.0f;
            continue;
        }
        float ta = (lo[k] - a[k]) / d[k];
        float tb = (hi[k] - a[k]) / d[k];
        // Moving towards the negative side meets hi before lo.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return -1.0f;
    }
    return t0;
}

// A sphere has one radius, so Collide scales it by the largest axis: a scale of (1, -3, 2) gives
// 3.
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

ParticleCollisionTarget ParticleCollisionTarget::Sphere(GameObject* target, float radius, Vector3 center) {
    ParticleCollisionTarget t;
    t.target = target;
    t.shape = Shape::Sphere;
    t.radius = radius;
    t.center = center;
    return t;
}

ParticleCollisionTarget ParticleCollisionTarget::Box(GameObject* target, Vector3 size, Vector3 center) {
    ParticleCollisionTarget t;
    t.target = target;
    t.shape = Shape::Box;
    t.size = size;
    t.center = center;
    return t;
}

void ParticleSystem::SetCollisionTarget(size_t index, const ParticleCollisionTarget& target) {
    // Growing fills any skipped slots with default targets.
    if (collisionTargets.size() <= index) collisionTargets.resize(index + 1);
    collisionTargets[index] = target;
}

void ParticleSystem::SetBurstCount(size_t index, int count) {
    if (index < bursts.size()) bursts[index].count = std::max(0, count);
}

// Without children the result is this system even when its object is inactive; includeInactive
// matters just for the search through children.
std::vector<ParticleSystem*> ParticleSystem::SystemsOf(bool withChildren, bool includeInactive) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(includeInactive);
}

void ParticleSystem::Play(bool withChildren) {
    // Systems on inactive objects do not run, so they are not started either.
    if (!withChildren) {
        if (gameObject()->activeInHierarchy()) PlaySelf();
        return;
    }
    for (ParticleSystem* s : SystemsOf(true, false)) s->PlaySelf();
}

// Reseeding makes each start replay the same random sequence for the same randomSeed. Particles
// still alive from an earlier run are kept.
void ParticleSystem::PlaySelf() {
    autoPlayPending_ = false;
    if (emitting_) return;  // already playing: the cycle goes on
    emitting_ = true;
    time_ = 0.0;
    emitCarry_ = 0.0;
    random_.InitState(randomSeed);
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* s : SystemsOf(withChildren, true)) {
        s->emitting_ = false;
        s->autoPlayPending_ = false;
        // The list already holds the children, so each system clears just itself.
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) s->Clear(false);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : SystemsOf(withChildren, true)) {
        s->particles_.clear();
        s->extras_.clear();
    }
}

// The start waits for the next Simulate, which reads playOnAwake then, so a value set after
// enabling still counts.
void ParticleSystem::OnEnable() { autoPlayPending_ = true; }

void ParticleSystem::OnDisable() {
    emitting_ = false;
    autoPlayPending_ = false;
    particles_.clear();
    extras_.clear();
}

// Works whether or not the system is emitting; EmitOne enforces maxParticles.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

Vector3 ParticleSystem::ToWorld(const Vector3& p) const { return worldSpace ? p : transform()->TransformPoint(p); }

void ParticleSystem::EmitOne() {
    if (particleCount() >= maxParticles) return;
    Vector3 pos(0.0f);
    Vector3 dir = Vec::Forward();
    switch (shape) {
        case ParticleShape::Point:
            dir = random_.OnUnitSphere();
            break;
        case ParticleShape::Sphere: {
            pos = random_.InsideUnitSphere() * shapeRadius;
            const float len = glm::length(pos);
            // A point at the very centre has no outward direction, and dividing by its length
            // would fail.
            dir = len > 1e-5f ? pos / len : random_.OnUnitSphere();
            break;
        }
        case ParticleShape::Cone: {
            // A uniform point on the base disc; the farther out, the more the direction tilts.
            const float r = std::sqrt(random_.Value());
            const float theta = random_.Range(0.0f, 2.0f * Mathf::PI);
            const Vector3 radial(std::cos(theta), std::sin(theta), 0.0f);
            pos = radial * (r * shapeRadius);
            // With shapeAngle 30, a random value of 0.25 gives r = 0.5 and a tilt of 15 degrees;
            // the rim gets the full 30.
            const float tilt = shapeAngle * r * Mathf::Deg2Rad;
            dir = Vec::Forward() * std::cos(tilt) + radial * std::sin(tilt);
            break;
        }
    }
    Particle p;
    p.velocity = dir * Draw(random_, startSpeed);
    p.position = pos;
    // Converted once at birth, so later moves of the emitter leave the particle behind. The
    // velocity is rotated but not scaled.
    if (worldSpace) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(p.velocity);
    }
    p.size = Draw(random_, startSize);
    p.color = startColor;
    p.startLifetime = Draw(random_, startLifetime);
    p.remainingLifetime = p.startLifetime;
    // Keeps startLifetime positive for every stored particle, which the fade in Move divides by.
    if (p.startLifetime <= 0.0f) return;
    particles_.push_back(p);
    extras_.push_back(Extra{});
}

// The interval is half-open so that adjoining steps share no burst: one at 0.5 is skipped by [0.4,
// 0.5) and fired by [0.5, 0.6).
void ParticleSystem::EmitBurstsBetween(double from, double to) {
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
}

// Fills the gap with the last particle instead of shifting the rest. Order is not kept, and index
// i then holds a particle the caller has yet to visit.
void ParticleSystem::Kill(size_t i) {
    particles_[i] = particles_.back();
    particles_.pop_back();
    extras_[i] = extras_.back();
    extras_.pop_back();
}

void ParticleSystem::Simulate(float dt) {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playOnAwake) PlaySelf();
    }
    // Comes before the dt check, so a frame with a stopped clock does not report the previous hits
    // again.
    hits_.clear();
    if (dt <= 0.0f) return;
    // Moving first means that new particles are not aged or moved in the frame that emits them.
    Move(dt);
    Emission(dt);
}

void ParticleSystem::Emission(float dt) {
    // The lower bound keeps a zero duration from giving steps of no length, which would never use
    // up the remaining time.
    const double cycle = std::max(1e-4, static_cast<double>(duration));
    double remaining = dt;
    while (emitting_ && remaining > 0.0) {
        // Stops at the cycle's end, so a long frame is split: at time 0.8 of a 1 second loop, dt
        // 0.5 runs 0.2 and then 0.3 from the start, firing the bursts in both parts.
        const double step = std::min(remaining, cycle - time_);
        // The fraction carries over to later steps: a rate of 10 over 0.25 s owes 2.5, so 2 are
        // emitted and 0.5 stays.
        emitCarry_ += std::max(0.0f, rateOverTime) * step;
        const int owed = static_cast<int>(std::floor(emitCarry_ + kCountSlack));
        // The slack can round owed up past the carry, which must not turn negative.
        emitCarry_ = std::max(0.0, emitCarry_ - owed);
        Emit(owed);
        EmitBurstsBetween(time_, time_ + step);
        time_ += step;
        remaining -= step;
        if (time_ >= cycle - 1e-9) {
            if (looping) {
                time_ = 0.0;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Move(float dt) {
    Transform* t = transform();
    // Gravity and the attractor's point are brought into the space the particles are stored in.
    const Vector3 gravity = worldSpace ? Gravity() : t->InverseTransformDirection(Gravity());
    Transform* pull = attractor.get();
    const bool pulled = pull && attractorStrength != 0.0f;
    const Vector3 pullPoint =
        pulled ? (worldSpace ? pull->position() : t->InverseTransformPoint(pull->position())) : Vector3(0.0f);
    const bool collide = sendCollisionMessages && !collisionTargets.empty();
    // Clamped so that strong drag stops a particle rather than reversing it; drag 2 with dt 0.1
    // keeps 0.8 of the velocity.
    const float keep = std::max(0.0f, 1.0f - drag * dt);

    // The index advances only past survivors, because Kill puts another particle into slot i.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) {
            Kill(i);
            continue;
        }
        // Taken before the position changes, as the start of the segment tested for collisions.
        const Vector3 fromWorld = collide ? ToWorld(p.position) : Vector3(0.0f);
        p.velocity += gravity * dt;
        if (pulled) p.velocity += Vec::Normalized(pullPoint - p.position) * (attractorStrength * dt);
        p.velocity *= keep;
        p.position += p.velocity * dt;
        if (fadeOverLifetime) {
            // With a lifetime of 2 and 0.5 remaining, age is 0.75; an endAlpha of 0 then leaves a
            // quarter of the starting alpha.
            const float age = 1.0f - p.remainingLifetime / p.startLifetime;
            p.color.a = startColor.a * Mathf::Lerp(1.0f, endAlpha, age);
        }
        // True means the particle was killed, so p must not be used after this and slot i is
        // visited again.
        if (collide && Collide(i, fromWorld, ToWorld(p.position))) continue;
        ++i;
    }
}

// Records a hit when the particle enters a target, not while it stays inside. Returns true if the
// particle was killed. The remembered bits go by index in collisionTargets, so they follow the
// slot and not the object.
bool ParticleSystem::Collide(size_t i, const Vector3& fromWorld, const Vector3& toWorld) {
    const size_t n = std::min(collisionTargets.size(), kTrackedTargets);
    for (size_t k = 0; k < n; ++k) {
        const ParticleCollisionTarget& c = collisionTargets[k];
        GameObject* go = c.target.get();
        if (!go || !go->activeInHierarchy()) continue;
        Transform* tt = go->transform();
        float entry = -1.0f;
        bool inside = false;
        if (c.shape == ParticleCollisionTarget::Shape::Sphere) {
            const Vector3 centre = tt->TransformPoint(c.center);
            const float r = c.radius * MaxAbs(tt->lossyScale());
            entry = SegmentSphere(fromWorld, toWorld, centre, r);
            inside = Vec::Distance(toWorld, centre) <= r;
        } else {
            const Vector3 lo = c.center - c.size * 0.5f;
            const Vector3 hi = c.center + c.size * 0.5f;
            // Testing in the target's own space lets a rotated or scaled box be handled as an
            // axis-aligned one. The entry parameter still holds along the world segment.
            const Vector3 a = tt->InverseTransformPoint(fromWorld);
            const Vector3 b = tt->InverseTransformPoint(toWorld);
            entry = SegmentBox(a, b, lo, hi);
            inside = glm::all(glm::greaterThanEqual(b, lo)) && glm::all(glm::lessThanEqual(b, hi));
        }
        const uint32_t bit = 1u << k;
        const bool wasInside = (extras_[i].insideMask & bit) != 0;
        // Updated before the hit test is decided, so leaving a target clears its bit and a later
        // return counts as a new entry.
        extras_[i].insideMask = inside ? (extras_[i].insideMask | bit) : (extras_[i].insideMask & ~bit);
        // Entry is tested apart from inside, so a fast particle that crosses a whole target in one
        // step still hits it.
        if (wasInside || entry < 0.0f) continue;
        Hit hit;
        hit.target = go;
        hit.event.intersection = fromWorld + (toWorld - fromWorld) * entry;
        hit.event.velocity = worldSpace ? particles_[i].velocity : transform()->TransformDirection(particles_[i].velocity);
        hits_.push_back(hit);
        // A killed particle hits no further target; otherwise one step can record hits on several,
        // in list order.
        if (killOnCollision) {
            Kill(i);
            return true;
        }
    }
    return false;
}

int ParticleSystem::GetCollisionEvents(const GameObject* other, std::vector<ParticleCollisionEvent>* out) const {
    if (out) out->clear();
    int count = 0;
    for (const Hit& h : hits_) {
        // A null other matches nothing, even hits whose target no longer exists.
        if (h.target.get() != other || !other) continue;
        ++count;
        if (out) out->push_back(h.event);
    }
    return count;
}

void ParticleSystem::SendCollisionMessages() {
    // Each hit object once, in the order of its first hit; the list is copied
    // because a handler may start, stop or clear systems.
    std::vector<Ref<GameObject>> targets;
    for (const Hit& h : hits_)
        if (std::find(targets.begin(), targets.end(), h.target) == targets.end()) targets.push_back(h.target);
    // A handler may destroy this system's object, so self is checked again before each call.
    Ref<GameObject> self(gameObject());
    for (const Ref<GameObject>& target : targets) {
        GameObject* go = target.get();
        if (!go || !self) continue;
        std::vector<Ref<Behaviour>> receivers;
        // Receivers are held by Ref because one handler may destroy or disable those after it.
        for (Behaviour* b : go->GetComponents<Behaviour>()) receivers.emplace_back(b);
        for (const Ref<Behaviour>& r : receivers)
            if (Behaviour* b = r.get(); b && b->isActiveAndEnabled() && self) b->OnParticleCollision(self.get());
    }
}

}  // namespace engine
