/*
 * Handles what happens when a ball meets a built obstacle. ObstaclePart answers collisions by
 * breaking after a delay or by playing "Hit", and answers the fever trigger by breaking at once;
 * both ways of breaking end in DestroyObstacle. LevelObstacle is pushed by the fever trigger
 * instead, and returns to the pose recorded in Awake whenever the game is initialized.
 */
#include "game/levels/ObstacleParts.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/Ball.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"

namespace Korvane::Zintaro {

// ------------------------------------------------------------------ ObstaclePart

void ObstaclePart::Awake() {
    _collider = GetComponent<engine::Collider>();
    if (visual) animator = visual->GetComponent<engine::Animator>();
}

void ObstaclePart::OnCollisionEnter(const engine::Collision& collision) {
    Ball* ball = collision.gameObject ? collision.gameObject->GetComponent<Ball>() : nullptr;
    if (!ball) return;
    if (destructable) {
        // The ball keeps the record of having hit a breakable part. It must be asked before the
        // next line reports this hit, or the first hit would be turned away too.
        if (ball->CollidedWithDestructibleObstacle()) return;
        ball->OnCollidedWithDestructibleObstacle();
        StartCoroutine(DestroyLater());
        MatchLinks::Vibrate(VibrationIntensity::Medium);
    } else if (animator) {
        animator->Play("Hit", 0, 0.0f);
    }
}

void ObstaclePart::OnTriggerEnter(engine::Collider* other) {
    // The layer settings let only a fever ball's trigger sphere reach an
    // obstacle; the check keeps a moving part from breaking on another trigger.
    if (!other || other->gameObject()->layer() != engine::Layers::NameToLayer("BallFeverTrigger")) return;
    DestroyObstacle();
    MatchLinks::Vibrate(VibrationIntensity::Medium);
}

engine::Routine ObstaclePart::DestroyLater() {
    // The collider stays enabled during the delay, so the part remains solid for 0.1 s after the
    // hit.
    co_await engine::WaitForSeconds(BREAK_DELAY);
    DestroyObstacle();
}

// Switches off renderers and collider but keeps the object, so the debris effect below it can
// still play.
void ObstaclePart::DestroyObstacle() {
    _broken = true;
    if (fx) fx->Play();
    if (xRenderer) xRenderer->SetEnabled(false);
    if (visual) visual->SetEnabled(false);
    if (_collider) _collider->SetEnabled(false);
    if (MatchCamera* camera = MatchLinks::Camera()) camera->Shake(ShakeType::Small);
}

// ------------------------------------------------------------------ LevelObstacle

void LevelObstacle::Awake() {
    // Whatever local pose the piece has at this point becomes the one Reset restores, so it must
    // be in place before Awake runs.
    stdLocalPosition = transform()->localPosition();
    stdLocalRotation = transform()->localRotation();
    body = GetComponent<engine::Rigidbody>();
    _onGameInitialized = GameManager::onGameInitialized.SubscribeScoped(this, &LevelObstacle::Reset);
}

void LevelObstacle::OnTriggerEnter(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != engine::Layers::NameToLayer("BallFeverTrigger") || !body) return;
    body->ResetCenterOfMass();
    // The blast is centred on the trigger that touched the piece, so the push points away from the
    // fever ball.
    body->AddExplosionForce(EXPLOSION_FORCE, other->transform()->position(), EXPLOSION_RADIUS);
}

void LevelObstacle::Reset() {
    transform()->SetLocalPosition(stdLocalPosition);
    transform()->SetLocalRotation(stdLocalRotation);
    // Without clearing both velocities, a piece that was still flying would drift off again from
    // the restored pose.
    if (body) {
        body->SetVelocity(engine::Vector3(0.0f));
        body->SetAngularVelocity(engine::Vector3(0.0f));
    }
}

}  // namespace Korvane::Zintaro
