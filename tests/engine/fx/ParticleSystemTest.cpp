/*
 * Drives particle systems through whole frames of a runtime and checks what they emit, how long
 * they play, how their particles move and which collision messages come out. A test makes a system
 * that is stopped and empty, sets its fields, starts it with Play or Emit, runs a number of frames
 * at 60 per second and then reads counts and flags. Frames reach the particles through the
 * FxSystem that the fixture registers with the runtime. The clock is reset before each test, and
 * the expected numbers follow from rate, duration and lifetime in seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleSystem.h"

using namespace engine;

namespace {

// The members are built in the order world, runtime, fx and destroyed in reverse, so the world
// both others refer to outlives them. The constructor registers fx before any test body runs;
// without it, frames would pass with no particle simulated.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // Turns seconds into whole frames, rounding to the nearest: 0.35 s gives 21 frames. The added
    // half keeps a product that lands just under a whole number from losing a frame.
    void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) runtime.Frame(1.0f / 60.0f);
    }
    // A stopped system with long-lived particles, so counts show what was emitted.
    ParticleSystem* MakeSystem(const char* name = "Fx", Transform* parent = nullptr) {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        // A newly added system is already emitting, as the play-on-awake test shows, so it is
        // stopped and emptied before a test sets its fields.
        ps->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
        // Far longer than the runs below, so no particle dies and the count equals the number
        // emitted. Tests about ageing set a shorter lifetime of their own.
        ps->startLifetime = 100.0f;
        return ps;
    }
    World world;
    Runtime runtime{world};
    FxSystem fx{world};

public:
    ParticleTest() { runtime.AddSystem(&fx); }
};

// One emission setup, the seconds to run it and the particles alive afterwards. A burst is written
// as its time within the cycle and its count.
struct EmissionCase {
    const char* name;
    bool looping;
    float duration;
    float rate;
    std::vector<ParticleBurst> bursts;
    float run;
    int expected;
};

TEST_F(ParticleTest, RateAndBurstsEmitTheExpectedNumberOfParticles) {
    // The one-shot cases run past their duration, so particles emitted after the cycle's end would
    // show up as a surplus. The mid-cycle case gives 10 * 1 + 3 = 13. The looping case runs 2.5
    // cycles: 25 particles from the rate, and 2 from the burst at time 0 of three cycles, which
    // makes 6.
    const std::vector<EmissionCase> cases = {
        {"rate 10/s over one second", false, 1.0f, 10.0f, {}, 1.5f, 10},
        {"rate 20/s over half a second", false, 0.5f, 20.0f, {}, 1.0f, 10},
        {"a burst of 5 alone", false, 1.0f, 0.0f, {{0.0f, 5}}, 1.5f, 5},
        {"rate and a mid-cycle burst", false, 1.0f, 10.0f, {{0.5f, 3}}, 1.5f, 13},
        {"a burst past the end of the cycle never fires", false, 1.0f, 0.0f, {{1.5f, 4}}, 2.0f, 0},
        {"looping repeats rate and bursts every cycle", true, 1.0f, 10.0f, {{0.0f, 2}}, 2.5f, 25 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = MakeSystem(c.name);
        ps->looping = c.looping;
        ps->duration = c.duration;
        ps->rateOverTime = c.rate;
        ps->bursts = c.bursts;
        ps->Play();
        RunFor(c.run);
        EXPECT_EQ(ps->particleCount(), c.expected);
        // The object stays in the world for the later cases, so it is stopped and emptied to leave
        // them nothing more to simulate.
        ps->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    }
}

TEST_F(ParticleTest, EmissionNeverExceedsMaxParticles) {
    ParticleSystem* ps = MakeSystem();
    // At 100 per second and a lifetime of 0.5 s about 50 particles would be alive at once, so it
    // is the limit of 7 that holds the count down.
    ps->rateOverTime = 100.0f;
    ps->maxParticles = 7;
    ps->startLifetime = 0.5f;
    ps->Play();
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        runtime.Frame(1.0f / 60.0f);
        // Taken after each frame, since a peak above the limit could be gone again by the end of
        // the run.
        most = std::max(most, ps->particleCount());
    }
    EXPECT_EQ(most, 7);
    // Asking for particles directly is held to the same limit as the rate.
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleTest, ANonLoopingSystemEndsWhenItsLastParticleDies) {
    ParticleSystem* ps = MakeSystem();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->startLifetime = 0.3f;
    ps->Play();
    RunFor(0.4f);
    EXPECT_TRUE(ps->isEmitting());
    RunFor(0.2f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    RunFor(0.35f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, PlayOnAwakeStartsWhenEnabledAndDeactivationClears) {
    auto* ps = GameObject::Create("Auto")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 60.0f;
    EXPECT_TRUE(ps->isEmitting());
    RunFor(0.5f);
    // 60 per second for half a second, with no call to Play.
    EXPECT_EQ(ps->particleCount(), 30);
    ps->gameObject()->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    RunFor(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject()->SetActive(true);
    // Activating the object again restarts emission without a call to Play, as adding the
    // component did.
    EXPECT_TRUE(ps->isEmitting());

    // Built in code: turning playOnAwake off before the first frame keeps it still.
    auto* quiet = GameObject::Create("Quiet")->AddComponent<ParticleSystem>();
    quiet->playOnAwake = false;
    EXPECT_FALSE(quiet->isPlaying());
    RunFor(0.5f);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(quiet->particleCount(), 0);
}

TEST_F(ParticleTest, ChildSystemsPlayAndStopWithTheirParent) {
    ParticleSystem* parent = MakeSystem("Confetti");
    ParticleSystem* child = MakeSystem("Sparks", parent->transform());
    ParticleSystem* grandchild = MakeSystem("Glow", child->transform());
    // Replaces the 100 s from MakeSystem, so that the particles can die out within this test.
    for (ParticleSystem* s : {parent, child, grandchild}) s->startLifetime = 0.5f;

    // With false the call stays on this system; without an argument it also reaches child and
    // grandchild.
    parent->Play(false);
    EXPECT_TRUE(parent->isEmitting());
    EXPECT_FALSE(child->isEmitting());
    parent->Stop();

    parent->Play();
    EXPECT_TRUE(child->isEmitting());
    EXPECT_TRUE(grandchild->isEmitting());
    RunFor(0.25f);
    const int alive = child->particleCount();
    EXPECT_GT(alive, 0);

    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
    EXPECT_FALSE(grandchild->isEmitting());
    // Stopping only ends emission: the particles live out their lifetime.
    EXPECT_EQ(child->particleCount(), alive);
    EXPECT_TRUE(child->isPlaying());
    // The oldest particles are now at most 0.35 s old, still under their 0.5 s. The next run
    // brings the time since the stop to 0.6 s, by which all of them have expired.
    RunFor(0.1f);
    EXPECT_GT(child->particleCount(), 0);
    RunFor(0.5f);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_FALSE(parent->isPlaying());

    parent->Play();
    RunFor(0.25f);
    // Clearing removes the particles at once, so the grandchild is no longer playing although no
    // frame has run since.
    parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(grandchild->isPlaying());
    EXPECT_EQ(grandchild->particleCount(), 0);
}

TEST_F(ParticleTest, TheSameSeedRepeatsTheSameParticles) {
    // Plays a new system with the given seed and returns three numbers per particle, copied out
    // before the object is destroyed. Speed, size and the spherical shape all vary, so a different
    // seed has something to change. Equal seeds must give exactly equal floats, which works
    // because both runs have the same frames.
    auto run = [this](int seed) {
        ParticleSystem* ps = MakeSystem("Seeded");
        ps->randomSeed = seed;
        ps->startSpeed = ParticleRange(1.0f, 5.0f);
        ps->startSize = ParticleRange(0.1f, 0.3f);
        ps->shape = ParticleShape::Sphere;
        ps->Play();
        RunFor(0.5f);
        std::vector<float> values;
        for (const Particle& p : ps->particles()) values.insert(values.end(), {p.position.x, p.velocity.z, p.size});
        Destroy(ps->gameObject());
        return values;
    };
    const auto a = run(7);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
}

TEST_F(ParticleTest, GravityWorldSpaceAndFadeShapeTheParticles) {
    ParticleSystem* ps = MakeSystem();
    ps->worldSpace = true;
    ps->gravityModifier = 1.0f;
    ps->startSpeed = 0.0f;
    ps->shape = ParticleShape::Point;
    ps->startLifetime = 2.0f;
    ps->fadeOverLifetime = true;
    ps->endAlpha = 0.0f;
    ps->transform()->SetPosition(Vector3(3.0f, 0.0f, 0.0f));
    // Emits one particle without Play; a stopped system still simulates what it holds.
    ps->Emit(1);
    ps->transform()->SetPosition(Vector3(-50.0f, 0.0f, 0.0f));  // world-space particles stay behind
    RunFor(1.0f);
    // Stops the test here if the particle is gone, because the next line takes a reference to
    // element 0.
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 0.01f);
    EXPECT_NEAR(p.position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, -9.81f * 0.5f, 0.15f);  // about g t^2 / 2
    // One second is half of the 2 s lifetime, so alpha is halfway on its way to 0.
    EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
}

TEST_F(ParticleTest, APausedClockFreezesTheSimulation) {
    ParticleSystem* ps = MakeSystem();
    ps->Play();
    RunFor(0.5f);
    const int count = ps->particleCount();
    // The frames still receive 1/60 s; only the scale makes the system's time stand still. With
    // lifetimes of 100 s, a changed count could only come from further emission.
    Time::timeScale = 0.0f;
    RunFor(0.5f);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_NEAR(ps->time(), 0.5f, 0.02f);
}

// Records what OnParticleCollision hands it and how many hits each call reports.
class HitCounter : public Behaviour {
public:
    // The argument is the object that owns the particle system, not the target that was hit. The
    // hits are fetched from that system for this behaviour's own object, and their number is added
    // up because one call can stand for several particles.
    void OnParticleCollision(GameObject* other) override {
        ++calls;
        auto* ps = other->GetComponent<ParticleSystem>();
        from = other;
        std::vector<ParticleCollisionEvent> events;
        hits += ps->GetCollisionEvents(gameObject(), &events);
        if (!events.empty()) lastHit = events.back().intersection;
    }
    int calls = 0;
    int hits = 0;
    GameObject* from = nullptr;
    Vector3 lastHit{0.0f};
};

// One kind of target and particle speed, and whether a hit removes the particle.
struct CollisionCase {
    const char* name;
    ParticleCollisionTarget::Shape shape;
    float speed;  // units per second along +z
    bool kill;
};

TEST_F(ParticleTest, HitsOnCollisionTargetsReachOnParticleCollisionWithTheirCount) {
    const std::vector<CollisionCase> cases = {
        {"slow particles into a sphere", ParticleCollisionTarget::Shape::Sphere, 10.0f, true},
        {"slow particles into a box", ParticleCollisionTarget::Shape::Box, 10.0f, true},
        // 10 units a frame: the step passes clean over the target, the swept test still sees it.
        {"fast particles through a sphere", ParticleCollisionTarget::Shape::Sphere, 600.0f, true},
        {"particles that fly on through a box hit it once each", ParticleCollisionTarget::Shape::Box, 10.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = MakeSystem("Gems");
        // A cone with no angle and no radius sends all the particles from the origin straight
        // along +z, so they follow one known line.
        ps->shape = ParticleShape::Cone;
        ps->shapeAngle = 0.0f;
        ps->shapeRadius = 0.0f;
        ps->startSpeed = c.speed;
        ps->startLifetime = 3.0f;
        ps->sendCollisionMessages = true;
        ps->killOnCollision = c.kill;

        GameObject* counter = GameObject::Create("Counter");
        // Both shapes have their near side at z = 4.5: the sphere by its radius of 0.5, the box by
        // half its size of 1. The last hit is therefore expected at the same place in every case.
        counter->transform()->SetPosition(Vector3(0.0f, 0.0f, 5.0f));
        auto* rec = counter->AddComponent<HitCounter>();
        GameObject* aside = GameObject::Create("Aside");
        // Four units beside the line of flight, so a call here would mean that hits are reported
        // to the wrong target.
        aside->transform()->SetPosition(Vector3(4.0f, 0.0f, 5.0f));
        auto* missed = aside->AddComponent<HitCounter>();
        const bool sphere = c.shape == ParticleCollisionTarget::Shape::Sphere;
        ps->SetCollisionTarget(0, sphere ? ParticleCollisionTarget::Sphere(counter, 0.5f)
                                         : ParticleCollisionTarget::Box(counter, Vector3(1.0f)));
        ps->SetCollisionTarget(1, ParticleCollisionTarget::Sphere(aside, 0.5f));

        ps->Emit(5);
        RunFor(1.5f);
        // A particle that is not killed spends about 0.1 s, or six frames, inside the box and
        // still counts once.
        EXPECT_EQ(rec->hits, 5);
        EXPECT_GE(rec->calls, 1);
        EXPECT_EQ(rec->from, ps->gameObject());
        EXPECT_NEAR(rec->lastHit.z, 4.5f, 1e-3f);
        EXPECT_EQ(missed->calls, 0);
        EXPECT_EQ(ps->particleCount(), c.kill ? 0 : 5);
        Destroy(ps->gameObject());
        Destroy(counter);
        Destroy(aside);
        // Runs a frame so that the destroyed objects are swept away before the next case sets up
        // its own at the same places.
        runtime.Frame(1.0f / 60.0f);
    }
}

TEST_F(ParticleTest, NoMessagesWithoutTheOptionOrToAnInactiveTarget) {
    ParticleSystem* ps = MakeSystem();
    ps->shapeAngle = 0.0f;
    ps->shapeRadius = 0.0f;
    ps->startSpeed = 10.0f;
    GameObject* counter = GameObject::Create("Counter");
    counter->transform()->SetPosition(Vector3(0.0f, 0.0f, 2.0f));
    auto* rec = counter->AddComponent<HitCounter>();
    ps->SetCollisionTarget(0, ParticleCollisionTarget::Sphere(counter, 0.5f));
    ps->Emit(3);
    // Half a second takes the particles 5 units, right through the target at z = 2. They all
    // survive and no call arrives, because sendCollisionMessages has not been turned on.
    RunFor(0.5f);
    EXPECT_EQ(rec->calls, 0);
    EXPECT_EQ(ps->particleCount(), 3);

    // Removes the three particles of the first part, then turns messages on, so that the inactive
    // target is the only reason left for silence.
    ps->Clear();
    ps->sendCollisionMessages = true;
    counter->SetActive(false);
    ps->Emit(3);
    RunFor(0.5f);
    EXPECT_EQ(rec->calls, 0);
}

}  // namespace
