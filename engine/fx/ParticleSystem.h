#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// One live particle, as the renderer draws it. Positions are in the system's
// local space unless the system simulates in world space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float size = 1.0f;
    Color color;
    float remainingLifetime = 0.0f;  // seconds
    float startLifetime = 0.0f;      // seconds
};

// A value drawn uniformly between min and max (both included) for each new
// particle; a single number makes both ends equal.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float constant) : min(constant), max(constant) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// `count` particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// Point: from the centre, in every direction. Sphere: from anywhere inside the
// sphere, outwards. Cone: from the base disc, along forward (+z), spreading out
// to the cone angle at the rim.
enum class ParticleShape { Point, Sphere, Cone };

// A volume whose hits by particles are reported to `target` as
// OnParticleCollision(system object). The shape sits in the target's local
// space: a sphere of `radius` around `center`, or a box of `size` around it.
struct ParticleCollisionTarget {
    enum class Shape { Sphere, Box };
    Ref<GameObject> target;
    Shape shape = Shape::Sphere;
    Vector3 center{0.0f};
    float radius = 0.5f;
    Vector3 size{1.0f};

    static ParticleCollisionTarget Sphere(GameObject* target, float radius, Vector3 center = Vector3(0.0f));
    static ParticleCollisionTarget Box(GameObject* target, Vector3 size, Vector3 center = Vector3(0.0f));
};

// One hit of a particle on a collision target.
struct ParticleCollisionEvent {
    Vector3 intersection{0.0f};  // world space
    Vector3 velocity{0.0f};      // world space, at the hit
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// Emits, moves and ages particles; the FxSystem steps it once a frame on the
// game clock. Drawing is the renderer's: it reads particles() and worldSpace.
class ParticleSystem : public Behaviour {
public:
    // --- main ---
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 1000;  // emission pauses while this many are alive
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    Color startColor = Color::White();
    float gravityModifier = 0.0f;  // times the gravity (0, -9.81, 0)
    bool worldSpace = false;
    // False: the scene's renderer leaves the particles alone (the interface draws them itself).
    bool drawnInScene = true;
    // Seeds this system's own generator on every Play from the start, so a run repeats.
    int randomSeed = 0;

    // --- emission ---
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;

    // --- shape: where particles start and which way they fly (local +z is forward) ---
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // cone: degrees from forward at the rim
    float shapeRadius = 1.0f;  // sphere and cone base

    // --- over lifetime ---
    // Alpha goes from the start colour's alpha to endAlpha times it over each particle's life.
    bool fadeOverLifetime = false;
    float endAlpha = 0.0f;
    float drag = 0.0f;  // fraction of velocity lost per second
    // Particles accelerate towards this transform's position (the gem counter pulls its gems in).
    Ref<Transform> attractor;
    float attractorStrength = 0.0f;  // units per second squared

    // --- collision messages ---
    bool sendCollisionMessages = false;
    bool killOnCollision = true;  // a particle dies when it hits a target
    std::vector<ParticleCollisionTarget> collisionTargets;
    // Puts `target` into slot `index`, growing the list as needed.
    void SetCollisionTarget(size_t index, const ParticleCollisionTarget& target);

    // --- control ---
    // Starts (or resumes) emission from the start of a cycle; children too unless told otherwise.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, whether or not the system is playing.
    void Emit(int count);
    // Sets the count of burst `index` (ignored when there is no such burst).
    void SetBurstCount(size_t index, int count);

    // Emitting, or stopped with particles still alive.
    bool isPlaying() const { return isEmitting() || !particles_.empty(); }
    // A system enabled with playOnAwake counts as emitting from that moment.
    bool isEmitting() const { return emitting_ || (autoPlayPending_ && playOnAwake); }
    bool isStopped() const { return !isPlaying(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return static_cast<float>(time_); }
    const std::vector<Particle>& particles() const { return particles_; }

    // The hits of this system's particles on `other` during the last step (valid
    // during OnParticleCollision and until the next step). Returns their count.
    int GetCollisionEvents(const GameObject* other, std::vector<ParticleCollisionEvent>* out = nullptr) const;

    // One simulation step of `dt` seconds. Hit targets are queued for the FxSystem
    // to call, after every system has stepped.
    void Simulate(float dt);
    // Calls OnParticleCollision on the behaviours of every target hit in the last step.
    void SendCollisionMessages();

    Vector3 Gravity() const { return Vector3(0.0f, -9.81f, 0.0f) * gravityModifier; }

    // Plays when enabled with playOnAwake (decided at its first step, so code
    // that builds a system may still turn playOnAwake off); a disabled system
    // stops and loses its particles.
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Extra {
        uint32_t insideMask = 0;  // targets this particle is inside of (first 32)
    };
    struct Hit {
        Ref<GameObject> target;
        ParticleCollisionEvent event;
    };

    std::vector<ParticleSystem*> SystemsOf(bool withChildren, bool includeInactive);
    void PlaySelf();
    void EmitOne();
    void EmitBurstsBetween(double from, double to);
    void Emission(float dt);
    void Move(float dt);
    // True when particle i hit a target and died of it.
    bool Collide(size_t i, const Vector3& fromWorld, const Vector3& toWorld);
    void Kill(size_t i);
    Vector3 ToWorld(const Vector3& p) const;

    std::vector<Particle> particles_;
    std::vector<Extra> extras_;
    std::vector<Hit> hits_;
    RandomGenerator random_;
    double time_ = 0.0;          // seconds into the current cycle
    double emitCarry_ = 0.0;     // fractional particles owed by the rate
    bool emitting_ = false;
    bool autoPlayPending_ = false;  // enabled, playOnAwake not yet applied
};

}  // namespace engine
