/*
 * Takes a ball from armed to launched, by pointer drag, arrow keys or pad stick. ThrowBall arms
 * it; Update then reads keys and stick first and the pointer second, and each route ends in
 * OnSwipe, which disarms and starts the LaunchProjectile coroutine with a normalised screen
 * direction. That coroutine waits for the aim target and for a pause to end, checks that the same
 * ball is still held, classifies the direction and launches. PlanSwipe works the other way round,
 * from a wanted throw kind to a drag that Update can read.
 */
#include "game/match/PlayerLauncher.h"

#include <cmath>

#include "engine/automation/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "game/common/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"
#include "game/match/PhysicsHelper.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace {
// Under every screen: the arrow belongs to the scene, not to the interface.
constexpr int AIM_ARROW_CANVAS_ORDER = -50;
}  // namespace

// Without a main camera the result is the world origin.
Vector3 ScreenPointInFrontOfCamera(const Vector2& screen) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return Vector3(0.0f);
    return camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, ScreenTrail::DISTANCE_FROM_CAMERA));
}

// ------------------------------------------------------------------ classification

float PlayerLauncher::SwipeAngle(const Vector2& swipe, const Vector2& toHoop) {
    // One test covers both vectors: a zero swipe or a zero hoop direction gives angle 0 instead of
    // a division by zero.
    const float lengths = glm::length(swipe) * glm::length(toHoop);
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. The
    // factor below turns radians into degrees.
    const float cosine = std::clamp(glm::dot(swipe, toHoop) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f;
}

std::string_view PlayerLauncher::ThrowKindName(ThrowKind kind) {
    switch (kind) {
        case ThrowKind::Perfect: return "perfect";
        case ThrowKind::NearLeft: return "near-left";
        case ThrowKind::NearRight: return "near-right";
        case ThrowKind::Wild: return "wild";
    }
    return "wild";
}

// The angle has no sign, so it only picks the band; the cross product then picks the side. An
// angle exactly on a limit belongs to the narrower band.
PlayerLauncher::ThrowKind PlayerLauncher::Classify(const Vector2& swipe, const Vector2& toHoop, float* angleOut) {
    const float a = SwipeAngle(swipe, toHoop);
    if (angleOut) *angleOut = a;
    if (a <= GameConfig::PRTFECT_ANGLE) return ThrowKind::Perfect;
    if (a <= GameConfig::ALTERNATIVE_ANGLE) {
        // Positive: the swipe turns to the right of the direction to the hoop.
        const float c = swipe.x * toHoop.y - swipe.y * toHoop.x;
        // With the hoop straight up at (0, 1), a swipe of (0.34, 0.94) gives c = 0.34, the right
        // side; (-0.34, 0.94) gives -0.34, the left.
        return c >= 0.0f ? ThrowKind::NearRight : ThrowKind::NearLeft;
    }
    return ThrowKind::Wild;
}

// ------------------------------------------------------------------ arming and swiping

void PlayerLauncher::ThrowBall(std::function<void()> onBallThrowed, std::function<void(ThrowResultData)> onThrowResult) {
    if (!ballPrefab) {
        if (const MatchOutfitter* outfitter = MatchLinks::Outfitter())
            if (const BallPrefab* selected = outfitter->SelectedBall()) ballPrefab = *selected;
    }
    BaseLauncher::ThrowBall(std::move(onBallThrowed), std::move(onThrowResult));
    _isActive = true;
    _matchDecided = false;
    ResetSwipe();
    _keyboardAim.Straighten();
    const PlayerController* pc = playerController();
    engine::EventLog::Record("armed", {{"slot", pc ? pc->CurrentSlotIndex() : 0}});
}

void PlayerLauncher::InitializeNewBallSkin(const BallPrefab& newBall) {
    ballPrefab = newBall;
    // A ball already in flight keeps flying to its result; only one in hand is replaced.
    if (!HoldsBall()) return;
    engine::Destroy(_currentBall->gameObject());
    engine::Transform* hand = spawnPoint ? spawnPoint.get() : transform();
    _currentBall = engine::Instantiate(ballPrefab, hand->position(), hand->rotation(), hand);
    // The replacement is a new object, so the fever count has to be set on it again.
    if (_currentBall && playerController()) _currentBall->SetFeverOnThrow(playerController()->FeverCount());
}

// Leaves the trail and the armed state alone. Pointer input needs a new press before it can swipe
// again.
void PlayerLauncher::ResetSwipe() {
    _isSwiping = false;
    _currentSwipe = Vector2(0.0f);
    _secondClickPos = _firstClickPos;
}

// While the game clock stands still (a pause) no throw waits for the keys or the stick.
bool PlayerLauncher::WantsPlayKeys() const { return _isActive && InPlay(); }

// Does not test _isActive, so it can stay true while a thrown ball is in flight; WantsPlayKeys
// adds that test.
bool PlayerLauncher::InPlay() const {
    return !_matchDecided && isActiveAndEnabled() && !engine::Application::gameClockStopped();
}

void PlayerLauncher::Awake() {
    BaseLauncher::Awake();
    GameManager::onGameFinished.Subscribe(this, &PlayerLauncher::OnGameFinished);
}

void PlayerLauncher::OnDestroy() { GameManager::onGameFinished.Unsubscribe(this, &PlayerLauncher::OnGameFinished); }

void PlayerLauncher::OnGameFinished(PlayerController*) { _matchDecided = true; }

void PlayerLauncher::OnEnable() { engine::FocusNavigator::SetPlayKeyTaker(this); }

// The arrow is hidden here because Update, which otherwise sets its visibility, does not run while
// the launcher is disabled.
void PlayerLauncher::OnDisable() {
    engine::FocusNavigator::ClearPlayKeyTaker(this);
    if (_aimArrow) _aimArrow->shown = false;
}

// A direction of almost no length is dropped and the ball stays armed. ResetSwipe has to come
// before _currentSwipe is stored, since it zeroes that field.
void PlayerLauncher::ThrowAlong(Vector2 direction) {
    const float length = glm::length(direction);
    if (length <= 0.00001f) return;
    if (_currentTarail) _currentTarail->UnlinkAnDestroyDelayed();
    _currentTarail = nullptr;
    ResetSwipe();
    _currentSwipe = direction / length;
    OnSwipe();
}

void PlayerLauncher::ReadKeysAndStick() {
    // The stick is followed even while no ball waits, so that a flick begun
    // before the ball was in hand does not fire halfway.
    const std::optional<Vector2> flick = _flick.Feed(Input::GetPadStick(engine::GamepadStick::Right), engine::Time::unscaledTime);
    if (!_isActive || engine::Application::gameClockStopped()) return;
    if (flick) {
        ThrowAlong(*flick);
        return;
    }
    // A control with the keyboard focus takes the arrows and Space.
    if (engine::FocusNavigator::TakesPlayKeys()) return;
    using engine::KeyCode;
    const bool left = Input::GetKey(KeyCode::LeftArrow), right = Input::GetKey(KeyCode::RightArrow);
    if (left || right) _keysInUse = true;
    if (left != right) _keyboardAim.Turn(left ? 1.0f : -1.0f, engine::Time::deltaTime);
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::Space)) {
        _keysInUse = true;
        ThrowAlong(_keyboardAim.Direction(ScreenDirectionToHoop()));
    }
}

Vector2 PlayerLauncher::ScreenDirectionToHoop() const {
    const engine::Camera* camera = engine::Camera::main();
    const MatchStage* levels = MatchLinks::Stage();
    const engine::Transform* hoop = levels ? levels->VisualTarget() : nullptr;
    if (!camera || !hoop) return Vector2(0.0f);
    const Vector3 s = camera->WorldToScreenPoint((spawnPoint ? spawnPoint.get() : transform())->position());
    const Vector3 t = camera->WorldToScreenPoint(hoop->position());
    return Vector2(t.x - s.x, t.y - s.y);
}

void PlayerLauncher::UpdateAimArrow() {
    if (!_aimArrow) {
        engine::Canvas* canvas = engine::UiBuilder::MakeCanvas("KeyboardAim", AIM_ARROW_CANVAS_ORDER);
        engine::RectTransform* node = engine::UiBuilder::Node("Arrow", canvas->transform(), {0, 0}, {0, 0});
        node->Stretch();
        _aimArrow = node->gameObject()->AddComponent<AimArrow>();
        _aimArrow->raycastTarget = false;
        _aimArrow->color = engine::Color(1.0f, 0.8f, 0.1f, 0.95f);
    }
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera z is -1, so the hand.z > 0 test hides the arrow just as it does for a hand
    // behind the camera.
    const Vector3 hand = camera ? camera->WorldToScreenPoint((spawnPoint ? spawnPoint.get() : transform())->position())
                                : Vector3(0.0f, 0.0f, -1.0f);
    _aimArrow->shown = _isActive && _keysInUse && hand.z > 0.0f && !engine::FocusNavigator::ringShown();
    _aimArrow->origin = Vector2(hand.x, hand.y);
    _aimArrow->direction = _keyboardAim.Direction(ScreenDirectionToHoop());
}

void PlayerLauncher::Update() {
    // Cleared before the keys are read, so a key used in the same frame can turn the arrow back
    // on.
    if (Input::GetMouseButtonDown(0)) _keysInUse = false;
    ReadKeysAndStick();
    UpdateAimArrow();
    // A throw by key or stick has already cleared _isActive by now, so the pointer cannot throw
    // the same ball again in this frame.
    if (!_isActive) return;
    if (Input::GetMouseButtonDown(0)) {
        // A press on a button or a field belongs to the interface, not to a throw.
        if (engine::UiSystem::IsPointerOverUi(Input::mousePosition())) {
            ResetSwipe();
            return;
        }
        MatchLinks::Vibrate(VibrationIntensity::Light);
        ResetSwipe();
        _firstClickPos = _secondClickPos = Input::mousePosition();
        _isSwiping = true;
        _currentSwipe = Vector2(0.0f);
        MatchLinks::Vibrate(VibrationIntensity::Selection);
        if (!_currentTarail && trailPref)
            _currentTarail = engine::Instantiate(trailPref, ScreenPointInFrontOfCamera(_firstClickPos), engine::Quat::Identity());
    }
    if (Input::GetMouseButton(0) && _isSwiping) {
        _secondClickPos = Input::mousePosition();
        _currentSwipe = _secondClickPos - _firstClickPos;
        const float length = glm::length(_currentSwipe);
        // The drag stays open until it is long enough: at the default 50 pixels, (30, 30) is about
        // 42.4 long and waits, while (30, 40) is exactly 50 and throws.
        if (length < minSwipeLength) return;
        _currentSwipe = length > 0.00001f ? _currentSwipe / length : Vector2(0.0f);
        OnSwipe();
        if (_currentTarail) _currentTarail->UnlinkAnDestroyDelayed();
        _currentTarail = nullptr;
    }
    if (Input::GetMouseButton(0)) ResetSwipe();
}

// Disarms before the coroutine starts, so one armed ball gives one throw. The direction is passed
// by value, so a later ResetSwipe does not change the throw under way.
void PlayerLauncher::OnSwipe() {
    MatchLinks::Vibrate(VibrationIntensity::Medium);
    _isActive = false;
    if (_launchRoutine) StopCoroutine(_launchRoutine);
    _launchRoutine = StartCoroutine(LaunchProjectile(_currentSwipe));
}

engine::Routine PlayerLauncher::LaunchProjectile(Vector2 swipe) {
    MatchStage* levels = MatchLinks::Stage();
    PlayerController* pc = playerController();
    const int stage = pc ? pc->CurrentSlotIndex() : 0;
    // Kept so that, after the waits below, a ball swapped or removed in between can be told from
    // the one swiped.
    const engine::Ref<Ball> swiped = _currentBall;
    if (levels) co_await levels->RecalculatePerfectAimTarget(stage);
    // A pause that came while the aim was placed holds the throw until it ends.
    while (engine::Application::gameClockStopped()) co_await engine::NextFrame();
    levels = MatchLinks::Stage();  // the scene may have gone meanwhile
    // The match may have been decided or abandoned meanwhile, and the swiped ball removed.
    if (!HoldsBall() || _currentBall != swiped || !levels || !levels->GetPerfectAimTarget()) co_return;

    const Vector3 S = (spawnPoint ? spawnPoint.get() : transform())->position();
    const Vector3 T = levels->GetPerfectAimTarget()->position();
    const float time = levels->GetBallTavelTime(stage);
    Vector2 D(0.0f);
    if (const engine::Camera* camera = engine::Camera::main()) {
        const Vector3 s = camera->WorldToScreenPoint(S), t = camera->WorldToScreenPoint(T);
        D = Vector2(t.x - s.x, t.y - s.y);
    }

    Vector3 aim = T;
    const ThrowKind kind = Classify(swipe, D);
    switch (kind) {
        case ThrowKind::Perfect: {
            // Slots count from 0, so with 5 slots index 4 is the last. The camera follows only a
            // perfect throw, and only from the last slot or with the last bonus ball.
            const bool lastSlot = stage + 1 == levels->SlotCount();
            const bool lastBonusBall = levels->IsInBonusLevel() && pc && pc->BonusLevelBalls() == 1;
            if (lastSlot || lastBonusBall)
                if (MatchCamera* camera = MatchLinks::Camera()) camera->FollowFinalThrow(*_currentBall);
            break;
        }
        case ThrowKind::NearLeft: aim = levels->GetRandomAlternativeAimPosition(0); break;
        case ThrowKind::NearRight: aim = levels->GetRandomAlternativeAimPosition(1); break;
        case ThrowKind::Wild: {
            // The aim lies as far from the hand as the target does, but along the swipe: screen x
            // becomes world x and screen y becomes world z, with the height taken from the slope
            // to the target. For S = (0, 0, 0), T = (0, 3, 4) and swipe (1, 0), dist is 5, the
            // direction is about (0.86, 0.51, 0) and the aim about (4.29, 2.57, 0).
            const float dist = glm::length(T - S);
            const Vector3 direction = engine::Vec::Normalized(Vector3(swipe.x, dist > 0 ? (T.y - S.y) / dist : 0.0f, swipe.y));
            aim = S + dist * direction;
            break;
        }
    }
    const Vector3 velocity = PhysicsHelper::GetProjectileVelocity(aim, S, time);
    if (GameManager* game = GameManager::Instance(); game && !game->DidPlayerThrowFirstBall()) game->OnPlayerStartedGame();
    LaunchCurrentBall(velocity, levels->VisualTarget(), pc, ThrowKindName(kind));
    engine::EventLog::Record("onPlayerLaunchedBall");
    onPlayerLaunchedBall.Raise();
}

// ------------------------------------------------------------------ planning a scripted swipe

std::optional<PlannedSwipe> PlayerLauncher::PlanSwipe(const std::string& kind) {
    float turn = 0.0f;  // degrees, counter-clockwise on screen
    if (kind == "perfect") {
        turn = 0.0f;
    } else if (kind == "near-left") {
        // Each turn has to fall inside its band in Classify: 20 must lie above PRTFECT_ANGLE and
        // within ALTERNATIVE_ANGLE, and 135 beyond both. Check these values when changing either
        // limit.
        turn = 20.0f;
    } else if (kind == "near-right") {
        turn = -20.0f;
    } else if (kind == "wild") {
        turn = -135.0f;
    } else {
        return std::nullopt;
    }
    MatchStage* levels = MatchLinks::Stage();
    const engine::Camera* camera = engine::Camera::main();
    if (!_isActive || _isSwiping || !HoldsBall() || !levels || !camera || !levels->GetPerfectAimTarget()) return std::nullopt;
    const PlayerController* pc = playerController();
    // The target is placed for the current slot before it is read, so the direction below does not
    // rest on a position left from an earlier throw.
    levels->PlaceGhostNow(pc ? pc->CurrentSlotIndex() : 0);
    const Vector3 S = (spawnPoint ? spawnPoint.get() : transform())->position();
    const Vector3 s = camera->WorldToScreenPoint(S), t = camera->WorldToScreenPoint(levels->GetPerfectAimTarget()->position());
    Vector2 d(t.x - s.x, t.y - s.y);
    if (glm::length(d) < 1e-6f) return std::nullopt;
    d = glm::normalize(d);
    const float r = turn * engine::Mathf::Deg2Rad;
    // Rotates d by r. With the hoop straight up at (0, 1), 20 degrees give about (-0.34, 0.94),
    // which Classify puts on the left.
    const Vector2 dir(d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r));
    PlannedSwipe plan;
    plan.from = Vector2(static_cast<float>(engine::Screen::width) * 0.5f, static_cast<float>(engine::Screen::height) * 0.3f);
    // Two and a half times the threshold, 125 pixels by default, so the drag passes minSwipeLength
    // well before its end.
    plan.to = plan.from + dir * (minSwipeLength * 2.5f);
    plan.seconds = 0.15f;
    return plan;
}

// ------------------------------------------------------------------ ScreenTrail

void ScreenTrail::Update() {
    // When the button goes up the trail stops following and is destroyed a second later, with no
    // call from the launcher needed.
    if (!_updating) return;
    if (Input::GetMouseButton(0)) {
        transform()->SetPosition(ScreenPointInFrontOfCamera(Input::mousePosition()));
    } else {
        _updating = false;
        engine::World::Current().Destroy(gameObject(), 1.0f);
    }
}

void ScreenTrail::UnlinkAnDestroyDelayed() { StartCoroutine(UnlinkAndDestroy()); }

engine::Routine ScreenTrail::UnlinkAndDestroy() {
    // The trail can follow the pointer for another 0.1 s, then stays put for 1 s before it goes.
    // Clearing _updating also keeps Update from scheduling a removal of its own.
    co_await engine::WaitForSeconds(0.1f);
    _updating = false;
    co_await engine::WaitForSeconds(1.0f);
    engine::Destroy(gameObject());
}

}  // namespace Korvane::Zintaro
