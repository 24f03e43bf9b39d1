/*
 * Moves the camera rig towards a target transform and stages the picture as a match starts, ends
 * or is cancelled. The target setters choose what to follow and set `_finalThrow`, which decides
 * whether Update or FixedUpdate takes the step, so the two never both move the rig in one mode.
 * Match events subscribed in Awake drive the animator state and the close-up. While the close-up
 * lasts, LateUpdate hides competitors in front of the framed one and records their renderers, so
 * that the next start or cancel can restore them.
 */
#include "game/presentation/CameraController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/Ball.h"
#include "game/presentation/CompetitorLabel.h"
#include "game/match/PlayerSlot.h"
#include "game/match/AbTestController.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

void CameraController::Awake() {
    Singleton<CameraController>::Awake();
    // An instance that is not the registered one stops here, so it never reacts to the match
    // events a second time.
    if (!IsRegisteredInstance()) return;
    _subscriptions.push_back(GameManager::onGameStarted.SubscribeScoped(this, &CameraController::OnGameStarted));
    _subscriptions.push_back(GameManager::onGameFinished.SubscribeScoped(this, &CameraController::OnGameFinished));
    _subscriptions.push_back(GameManager::onGameCanceled.SubscribeScoped(this, &CameraController::OnGameCanceled));
    _subscriptions.push_back(
        GameManager::onPlayerFinishedHisTurn.SubscribeScoped(this, &CameraController::OnPlayerFinishedHisTurn));
}

// Hands the movement back to Update. With `force` the rig jumps to the target at once, otherwise
// it glides there; a null target leaves it where it is.
void CameraController::SetCameraTarget(engine::Transform* target, bool force) {
    _finalThrow = false;
    positionTarget = target;
    if (force && target) transform()->SetPosition(target->position());
}

void CameraController::SetCameraTargetForFinalThrow(engine::Transform* slot) {
    _finalThrow = true;
    positionTarget = slot;
}

// The rig follows the ball in fixed steps until SetCameraTarget or FollowSlot clears the flag.
void CameraController::FollowFinalThrow(engine::Transform* ball) {
    _finalThrow = true;
    positionTarget = ball;
}

// An unknown mode returns false and leaves both cameras as they were.
bool CameraController::SwitchMainCamera(CameraMode cameraMode) {
    if (cameraMode != CameraMode::GameCamera && cameraMode != CameraMode::ShopCamera) {
        engine::Log::Error("Specified argument was out of the range of valid values. (Parameter 'cameraMode') {}",
                           static_cast<int>(cameraMode));
        return false;
    }
    const bool game = cameraMode == CameraMode::GameCamera;
    if (gameCamera) gameCamera->SetEnabled(game);
    if (shopCamera) shopCamera->SetEnabled(!game);
    return true;
}

// Each step covers a share of the remaining distance, so the rig slows as it nears the target: at
// speed 5 and a 0.02 s step, t is 0.1, and a gap of 10 shrinks to 9.
void CameraController::StepTowardsTarget(float deltaTime) {
    if (!positionTarget) return;
    // Lerp clamps the fraction to 0..1: a long frame lands on the target, never past it.
    const float t = positionLerpSpeed * deltaTime;
    transform()->SetPosition(engine::Vec::Lerp(transform()->position(), positionTarget->position(), t));
}

void CameraController::Update() {
    if (_finalThrow) return;
    StepTowardsTarget(engine::Time::deltaTime);
    if (LookAtTarget && AbTest::IsPlayerRandomPosition()) {
        // Only the heading follows the target; pitch and roll stay as they were.
        const engine::Vector3 before = transform()->eulerAngles();
        // LookAt overwrites the whole rotation, so the old angles have to be read before it.
        transform()->LookAt(LookAtTarget->position());
        const engine::Vector3 after = transform()->eulerAngles();
        transform()->SetEulerAngles(engine::Vector3(before.x, after.y, before.z));
    }
}

void CameraController::FixedUpdate() {
    if (!_finalThrow) return;
    StepTowardsTarget(engine::Time::fixedDeltaTime);
}

void CameraController::SetState(int state) {
    if (cameraAnimator) cameraAnimator->SetInteger(STATE_PARAMETER, state);
}

void CameraController::OnGameStarted() {
    ShowHiddenCompetitors();
    SetState(STATE_MATCH);
    CompetitorLabel::HideNames(false);
}
void CameraController::OnGameFinished(PlayerController*) {
    SetState(STATE_MATCH_OVER);
    _closeUp = true;
    ClearBallsInFlight();
    // The close-up is the winner's: no name tag of a bot at the edge of the shot.
    CompetitorLabel::HideNames(true);
}

// The close-up of a decided match shows no ball flying past the lens: each
// ball still in the air vanishes in a puff and flies on unseen to its result,
// which its owner still reports.
void CameraController::ClearBallsInFlight() {
    for (Ball* ball : engine::World::Current().FindObjectsOfType<Ball>()) {
        if (ball->State() != BallState::InAir) continue;
        if (ball->puffFx) engine::Instantiate(ball->puffFx, ball->transform()->position(), engine::Quat::Identity());
        // Only the drawing is switched off; the ball's object stays active so that its flight can
        // go on.
        for (engine::MeshRenderer* r : ball->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) r->SetEnabled(false);
        if (engine::TrailRenderer* trail = ball->trail.get()) {
            trail->emitting = false;
            trail->Clear();
        }
        if (BallFeverFx* fever = ball->FeverFx()) fever->gameObject()->SetActive(false);
    }
}
void CameraController::OnGameCanceled() {
    ShowHiddenCompetitors();
    SetState(STATE_MENU);
    CompetitorLabel::HideNames(false);
}

void CameraController::LateUpdate() {
    if (_closeUp) HideCompetitorsBeforeFramed();
}

void CameraController::HideCompetitorsBeforeFramed() {
    GameManager* manager = GameManager::Instance();
    const engine::Camera* camera = gameCamera ? gameCamera.get() : engine::Camera::main();
    PlayerController* framed = manager ? manager->HumanPlayer() : nullptr;
    if (!camera || !framed) return;
    const engine::Transform* lens = camera->transform();
    // Depth is measured along the view axis, not as straight distance: 3 to the side and 4 ahead
    // gives 4, not 5.
    const auto depth = [&](const engine::Transform* t) { return glm::dot(t->position() - lens->position(), lens->forward()); };
    const float framedDepth = depth(framed->transform());
    for (const auto& member : manager->InGamePlayers) {
        // With the framed competitor at depth 6, one at 4 is hidden and one at 6 or 8 stays.
        if (!member || member.get() == framed || depth(member->transform()) >= framedDepth) continue;
        for (engine::MeshRenderer* r : member->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            // Renderers already off are not recorded, so restoring doesn't switch on what
            // something else had disabled, and repeated frames add no duplicates.
            if (!r->enabled()) continue;
            r->SetEnabled(false);
            _hiddenInCloseUp.emplace_back(r);
        }
    }
}

void CameraController::ShowHiddenCompetitors() {
    // Cleared along with the restore, or the next LateUpdate would hide them again.
    _closeUp = false;
    for (const auto& r : _hiddenInCloseUp)
        if (r) r->SetEnabled(true);
    _hiddenInCloseUp.clear();
}

namespace {
engine::Transform* SlotOf(const PlayerController* player) {
    return player && player->CurrentSlot ? player->CurrentSlot->transform() : nullptr;
}
}  // namespace

// Acts only for the user's own final throw. A miss returns to the slot at once; other results keep
// the current target for the delay first.
void CameraController::OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result) {
    if (!player || player->Type != PlayerType::User || !_finalThrow) return;
    if (result == ThrowResult::Missed) {
        FollowSlot(player);
        return;
    }
    StartCoroutine(FollowSlotAfterDelay(engine::Ref<PlayerController>(player)));
}

engine::Routine CameraController::FollowSlotAfterDelay(engine::Ref<PlayerController> player) {
    co_await engine::WaitForSeconds(FINAL_THROW_FOLLOW_DELAY);
    // The slot the competitor holds now, which may have changed during the wait.
    FollowSlot(player.get());
}

// Without a slot the target stays the same, but Update takes over the movement again.
void CameraController::FollowSlot(const PlayerController* player) {
    if (engine::Transform* slot = SlotOf(player)) {
        SetCameraTarget(slot, false);
    } else {
        _finalThrow = false;
    }
}

}  // namespace Korvane::Zintaro
