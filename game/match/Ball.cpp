/*
 * Carries a ball from the hand through its flight to one result, then removes it. Launch stores
 * the callback, hands the body to physics and sets InAir; from then on Update, OnTriggerEnter and
 * OnCollisionEnter each watch for an ending. The first to find one leaves InAir before calling
 * Report, which shuts the others out. Rim and obstacle touches noted on the way decide whether a
 * score is perfect, and the fever count picks the visible effects. The first touch of the ground
 * starts the delayed removal, whatever the result was.
 */
#include "game/match/Ball.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

using engine::Vector3;

namespace {
void Show(const engine::Ref<engine::ParticleSystem>& fx, bool shown) {
    if (fx) fx->gameObject()->SetActive(shown);
}
bool Shown(const engine::Ref<engine::ParticleSystem>& fx) { return fx && fx->gameObject()->activeSelf(); }
void SetLayerIfKnown(engine::GameObject* go, const char* name) {
    const int layer = engine::Layers::NameToLayer(name);
    if (layer >= 0) go->SetLayer(layer);
}
// Tags are tested before the layer, so a "Ground" object on the "Obstacle" layer counts as Ground.
// Whatever matches nothing falls through to Board.
BallContact ContactWith(const engine::GameObject& other) {
    if (other.CompareTag("Ring Collider")) return BallContact::Ring;
    if (other.CompareTag("Ground")) return BallContact::Ground;
    if (other.CompareTag("Ball")) return BallContact::Ball;
    if (other.layer() == engine::Layers::NameToLayer("Obstacle")) return BallContact::Obstacle;
    return BallContact::Board;
}

}  // namespace

// ------------------------------------------------------------------ BallFeverFx

void BallFeverFx::SetFever(int feverAmount, BallState state) {
    // Callers may pass a count above the maximum; clamping keeps the strongest effect lit instead
    // of matching neither level. Only the pair for the current state is updated, and an amount of
    // 0 hides both of its effects.
    const int amount = std::clamp(feverAmount, 0, PlayerController::FeverMax);
    if (state == BallState::InHand) {
        Show(level1InHand, amount == 1);
        Show(feverInHand, amount == 2);
    } else {
        Show(level1, amount == 1);
        Show(fever, amount == 2);
    }
}

void BallFeverFx::OnThrow() {
    // The hand effects are read before they are hidden below; in the other order nothing would
    // carry over into flight.
    Show(level1, Shown(level1InHand));
    Show(fever, Shown(feverInHand));
    Show(level1InHand, false);
    Show(feverInHand, false);
}

void BallFeverFx::LoseFever() {
    if (Shown(level1)) level1->Stop();
    if (Shown(fever)) fever->Stop();
}

// ------------------------------------------------------------------ Ball

void Ball::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _state = BallState::InHand;
    SetLayerIfKnown(gameObject(), "Ball");
    const MatchOutfitter* outfitter = MatchLinks::Outfitter();
    if (const BallFeverFxPrefab* fever = outfitter ? outfitter->BallFeverFx() : nullptr)
        _feverFx = engine::Instantiate(*fever, transform()->position(), transform()->rotation(), transform());
    // Needs the state and the effects set above: it hides the in-hand pair and turns the trail on.
    UpdateFever(0);
}

bool Ball::OwnerIsHuman() const { return _owner && _owner->Type == PlayerType::User; }

void Ball::SetFeverOnThrow(int feverValue) {
    feverOnThrow = feverValue;
    UpdateFever(feverValue);
    // inFever lets this block run once per ball, so repeated calls never add a second trigger
    // child. The child sits at the ball's centre and takes the radius of the ball's own collider
    // when there is one.
    if (feverValue >= PlayerController::FeverMax && !inFever) {
        SetLayerIfKnown(gameObject(), "BallFever");
        engine::GameObject* trigger = engine::GameObject::Create("FeverBallTrigger", transform());
        SetLayerIfKnown(trigger, "BallFeverTrigger");
        trigger->transform()->SetLocalPosition(Vector3(0.0f));
        auto* sphere = trigger->AddComponent<engine::SphereCollider>();
        if (const auto* own = GetComponent<engine::SphereCollider>()) sphere->SetRadius(own->radius());
        sphere->SetIsTrigger(true);
        inFever = true;
    }
}

void Ball::UpdateFever(int feverValue) {
    currentFever = feverValue;
    if (_feverFx) _feverFx->SetFever(feverValue, _state);
    if (trail) trail->gameObject()->SetActive(feverValue == 0);
}

void Ball::Launch(const Vector3& velocity, engine::Transform* basketTarget,
                  std::function<void(ThrowResultData)> onThrowResult, PlayerController* owner) {
    _basketTarget = basketTarget;
    _owner = owner;
    _onThrowResult = std::move(onThrowResult);
    transform()->SetParent(nullptr, true);
    if (_rigidbody) {
        // A kinematic body ignores gravity and velocity, so this has to be switched off for the
        // throw to take effect.
        _rigidbody->SetIsKinematic(false);
        _rigidbody->SetUseGravity(true);
        _rigidbody->SetVelocity(velocity);
        // Sweeps the ball between physics steps, so a fast throw does not pass through a thin rim
        // or board.
        _rigidbody->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        _rigidbody->AddTorque(Vector3(-1.0f, 0.0f, 0.0f) * (engine::Time::deltaTime * SPIN_RATE),
                              engine::ForceMode::VelocityChange);
    }
    _state = BallState::InAir;
    if (_feverFx) _feverFx->OnThrow();
    // Raised last, so listeners find the ball already InAir, with its owner and target set.
    onLaunched.Raise(*this, glm::length(velocity));
}

// Does not itself guard against a second call; every caller changes _state away from InAir first.
void Ball::Report(ThrowResult result, bool perfect) {
    auto callback = _onThrowResult;  // a report may destroy or relaunch things
    if (callback) callback(ThrowResultData{result, perfect});
}

void Ball::Update() {
    if (_state != BallState::InAir) return;
    if (_fallingDown) {
        // With the target at height 3.0 the limit is 2.5; without a target it is -0.5. The height
        // counts only once the ball has begun to fall, otherwise one rising from below the hoop
        // would be missed at once.
        const float floor = (_basketTarget ? _basketTarget->position().y : 0.0f) - MISS_DEPTH;
        if (transform()->position().y < floor) {
            _state = BallState::Missed;
            Report(ThrowResult::Missed, false);
        }
    } else if (_rigidbody && _rigidbody->velocity().y < 0.0f) {
        // Stays set for good, so a ball that bounces up off the rim is still checked against the
        // floor.
        _fallingDown = true;
    }
}

void Ball::OnTriggerEnter(engine::Collider* other) {
    if (_state != BallState::InAir || !other || !other->CompareTag("Target")) return;
    MatchLinks::Vibrate(VibrationIntensity::Medium);
    _state = BallState::Scrored;
    Report(ThrowResult::Scored, !_hitRing && !hitAnyObstacle);
    if (!_hitRing && OwnerIsHuman()) MatchLinks::ReportAchievement(AchievementType::PerfectSwish, 1);
    // Comes after Report, so the callback still sees the count from before this score. A ball
    // scoring at 0 goes to 1, which shows level1 and turns the trail off; a ball already in fever
    // keeps its count.
    if (!inFever) UpdateFever(currentFever + 1);
    onScored.Raise(*this, !_hitRing && !hitAnyObstacle);
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    if (_state == BallState::InHand || !collision.gameObject) return;
    engine::GameObject* other = collision.gameObject;
    MatchLinks::Vibrate(VibrationIntensity::Selection);
    if (other->CompareTag("Ring Collider") && !_hitRing) {
        _hitRing = true;
        if (OwnerIsHuman()) MatchLinks::ReportAchievement(AchievementType::BounceRim, 1);
    }
    if (other->layer() == engine::Layers::NameToLayer("Obstacle")) {
        hitAnyObstacle = true;
        if (_feverFx) _feverFx->LoseFever();
    }
    if (other->CompareTag("Ball") && OwnerIsHuman() && !_colidedWithOtherBall) {
        MatchLinks::ReportAchievement(AchievementType::KnockBalls, 1);
        _colidedWithOtherBall = true;
    }
    // Only the speed along the normal counts: a relative velocity of (3, -4, 0) against a normal
    // of (0, 1, 0) gives 4, and a graze gives almost 0. Raised before the ground is handled, so on
    // a first landing listeners still see the earlier state.
    onContact.Raise(*this, ContactWith(*other), std::abs(glm::dot(collision.relativeVelocity, collision.normal)));
    // Later bounces find WaitingToBeDestroyed and skip this, so only one removal is scheduled. A
    // ball that has already scored or missed gets its removal here without a second report.
    if (other->CompareTag("Ground") && _state != BallState::WaitingToBeDestroyed) {
        if (trail) trail->emitting = false;
        StartCoroutine(DestroyLater());
        if (_state == BallState::InAir) {
            _state = BallState::Missed;
            Report(ThrowResult::Missed, false);
        }
        _state = BallState::WaitingToBeDestroyed;
    }
}

engine::Routine Ball::DestroyLater() {
    co_await engine::WaitForSeconds(REMOVE_DELAY);
    DestroyBall();
}

void Ball::DestroyBall() {
    // The puff is not made a child of the ball, so it outlives the ball destroyed next.
    if (puffFx) engine::Instantiate(puffFx, transform()->position(), engine::Quat::Identity());
    engine::Destroy(gameObject());
}

void Ball::OnCollidedWithDestructibleObstacle() {
    _collidedWithDestructibleObstacle = true;
    if (_rigidbody) {
        // Pushes the ball further the way it already drifts, to the positive side when x is 0. An
        // x speed of -1 with a draw of 3 becomes -4.
        const float side = _rigidbody->velocity().x < 0.0f ? -1.0f : 1.0f;
        _rigidbody->AddForce(Vector3(side * engine::Random::Range(DEFLECT_MIN, DEFLECT_MAX), 0.0f, 0.0f),
                             engine::ForceMode::VelocityChange);
    }
    hitAnyObstacle = true;
}

// ------------------------------------------------------------------ CactusBouncy

void CactusBouncy::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Hit");
}

}  // namespace Korvane::Zintaro
