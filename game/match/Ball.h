#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "game/common/ThrowResult.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
class Transform;
struct Collision;
}  // namespace engine

namespace Korvane::Zintaro {

class PlayerController;

// What a launched ball touched: the rim, the board (or any other fixed part of
// the hoop and the scene), an obstacle, another ball or the ground.
enum class BallContact { Ring, Board, Obstacle, Ball, Ground };

// The fever effects of a ball: the level-1 and fever effects shown in the
// hand, and the same two in flight.
class BallFeverFx : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> level1;
    engine::Ref<engine::ParticleSystem> fever;
    engine::Ref<engine::ParticleSystem> level1InHand;
    engine::Ref<engine::ParticleSystem> feverInHand;

    void SetFever(int feverAmount, BallState state);
    void OnThrow();
    void LoseFever();
};

using BallFeverFxPrefab = engine::Prefab<BallFeverFx>;
using ParticlePrefab = engine::Prefab<engine::ParticleSystem>;

// One thrown ball. It decides the throw's outcome (scored when it passes the
// hoop's "Target" trigger while in the air; missed when it falls 0.5 below the
// target while descending, or touches the ground), reports it once to its
// owner and removes itself a second after touching the ground.
class Ball : public engine::Behaviour {
public:
    static constexpr float MISS_DEPTH = 0.5f;        // below the target's height
    static constexpr float SPIN_RATE = 1500.0f;      // radians per second, times the frame time
    static constexpr float REMOVE_DELAY = 1.0f;      // seconds after the ground
    static constexpr float DEFLECT_MIN = 2.0f;       // sideways push by a breakable part, units per second
    static constexpr float DEFLECT_MAX = 5.0f;

    // What a ball does in the air, for what is heard of it. Speeds in units per
    // second: the launch speed; an impact's speed along the contact normal.
    static inline engine::Event<Ball&, float> onLaunched;
    static inline engine::Event<Ball&, BallContact, float> onContact;
    // Raised after the owner has the result; swish: neither the rim nor an obstacle was touched.
    static inline engine::Event<Ball&, bool> onScored;

    std::string ballSkinID;
    ParticlePrefab puffFx;
    engine::Ref<engine::TrailRenderer> trail;
    bool hitAnyObstacle = false;
    bool inFever = false;
    int currentFever = 0;
    int feverOnThrow = 0;

    BallState State() const { return _state; }
    bool CollidedWithDestructibleObstacle() const { return _collidedWithDestructibleObstacle; }
    bool HitRing() const { return _hitRing; }
    PlayerController* Owner() const { return _owner.get(); }
    engine::Rigidbody* Body() const { return _rigidbody.get(); }
    BallFeverFx* FeverFx() const { return _feverFx.get(); }

    void Launch(const engine::Vector3& velocity, engine::Transform* basketTarget,
                std::function<void(ThrowResultData)> onThrowResult, PlayerController* owner);
    void SetFeverOnThrow(int feverValue);
    void UpdateFever(int feverValue);
    void OnCollidedWithDestructibleObstacle();
    void DestroyBall();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Report(ThrowResult result, bool perfect);
    engine::Routine DestroyLater();
    bool OwnerIsHuman() const;

    BallState _state = BallState::InHand;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::Transform> _basketTarget;
    engine::Ref<PlayerController> _owner;
    std::function<void(ThrowResultData)> _onThrowResult;
    bool _fallingDown = false;
    bool _hitRing = false;
    bool _colidedWithOtherBall = false;
    bool _collidedWithDestructibleObstacle = false;
    engine::Ref<BallFeverFx> _feverFx;
};

// What the catalogue and the launchers read of a ball template before building it.
struct BallInfo {
    std::string ballSkinID;
};

using BallPrefab = engine::Prefab<Ball, BallInfo>;

// Bounces a decoration's "Hit" animation when a ball touches it.
class CactusBouncy : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Korvane::Zintaro
