#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class SpriteRenderer;
struct Collision;
}  // namespace engine

namespace Korvane::Zintaro {

// A piece of an obstacle that a ball bounces off. A breakable one deflects
// the first ball that hits it sideways and breaks a moment later; a solid one
// plays its "Hit" animation. A fever ball's trigger breaks any part at once.
class ObstaclePart : public engine::Behaviour {
public:
    static constexpr float BREAK_DELAY = 0.1f;  // seconds after a ball's hit

    bool destructable = false;
    engine::Ref<engine::ParticleSystem> fx;
    engine::Ref<engine::MeshRenderer> visual;
    engine::Ref<engine::SpriteRenderer> xRenderer;

    bool Broken() const { return _broken; }
    void DestroyObstacle();

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Routine DestroyLater();
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::Animator> animator;
    bool _broken = false;
};

// A loose physics piece of an obstacle: a fever ball blows it away; every
// match set-up puts it back in its resting pose.
class LevelObstacle : public engine::Behaviour {
public:
    static constexpr float EXPLOSION_FORCE = 300.0f;
    static constexpr float EXPLOSION_RADIUS = 300.0f;

    engine::Vector3 stdLocalPosition{0.0f};
    engine::Quaternion stdLocalRotation{1, 0, 0, 0};

    void Reset();
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Subscription _onGameInitialized;
    engine::Ref<engine::Rigidbody> body;
};

}  // namespace Korvane::Zintaro
