#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/platform/StickFlick.h"
#include "engine/ui/FocusNavigator.h"
#include "game/match/BaseLauncher.h"
#include "game/match/KeyboardAim.h"

namespace Korvane::Zintaro {

class ScreenTrail;

// A swipe of the primary touch, in screen pixels (origin bottom-left).
struct PlannedSwipe {
    engine::Vector2 from{0.0f};
    engine::Vector2 to{0.0f};
    float seconds = 0.15f;
};

// Turns the human's swipe into a throw: the angle between the swipe and the
// on-screen direction from the hand to the hoop makes it perfect (aimed at
// the hoop), a near miss (aimed at the alternative target on the side the
// swipe turned to) or wild (aimed where the swipe points).
//
// The keys and a controller throw the same way: the arrow keys turn an aim
// (Up or Space throws along it), a flick of the right stick throws where the
// stick points; either gives the direction a swipe would have, classified
// by the same steps.
class PlayerLauncher : public BaseLauncher, public engine::PlayKeyTaker {
public:
    // Raised after each launch of the human's ball.
    static inline engine::Event<> onPlayerLaunchedBall;

    float minSwipeLength = 50.0f;  // pixels: the throw fires when the drag reaches it
    engine::Prefab<ScreenTrail> trailPref;

    bool IsActive() const { return _isActive; }
    bool IsSwiping() const { return _isSwiping; }

    void ThrowBall(std::function<void()> onBallThrowed, std::function<void(ThrowResultData)> onThrowResult) override;
    void InitializeNewBallSkin(const BallPrefab& newBall);

    // The aim point of a swipe `swipe` (normalised) against the screen
    // direction `toHoop` from the hand S to the hoop's target T.
    enum class ThrowKind { Perfect, NearLeft, NearRight, Wild };
    // "perfect", "near-left", "near-right" or "wild": the names the automation scripts use.
    static std::string_view ThrowKindName(ThrowKind kind);
    static ThrowKind Classify(const engine::Vector2& swipe, const engine::Vector2& toHoop, float* angleOut = nullptr);
    // The unsigned angle in degrees between two screen directions (0 when either is nothing).
    static float SwipeAngle(const engine::Vector2& swipe, const engine::Vector2& toHoop);

    // The swipe that throws `kind` ("perfect", "near-left", "near-right",
    // "wild") from the current screen direction between the hand and where the
    // hoop will be; none unless a swipe is awaited.
    std::optional<PlannedSwipe> PlanSwipe(const std::string& kind);

    // Drops any swipe in progress (the screens call it before turning the launcher off).
    void ResetSwipe();

    // The keyboard's aim for the ball in hand, and its arrow (none before the first Update).
    const KeyboardAim& keyboardAim() const { return _keyboardAim; }
    const AimArrow* aimArrow() const { return _aimArrow.get(); }
    // A ball awaits a throw and the launcher reads input: the arrows and Space are the throw's.
    bool WantsPlayKeys() const override;
    // From a ball armed until the match is decided, while the launcher reads input.
    bool InPlay() const override;

    void Awake() override;
    void OnDestroy() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Throws along a screen direction from the keys or a stick, as a swipe in that direction would.
    void ThrowAlong(engine::Vector2 direction);
    void ReadKeysAndStick();
    void OnGameFinished(PlayerController* winner);
    // The screen direction from the ball in hand to the hoop as it stands now (nothing without a camera or board).
    engine::Vector2 ScreenDirectionToHoop() const;
    void UpdateAimArrow();
    void OnSwipe();
    engine::Routine LaunchProjectile(engine::Vector2 swipe);

    bool _isActive = false;
    bool _isSwiping = false;
    engine::Vector2 _firstClickPos{0.0f};
    engine::Vector2 _secondClickPos{0.0f};
    engine::Vector2 _currentSwipe{0.0f};
    engine::Ref<ScreenTrail> _currentTarail;
    engine::RoutineHandle _launchRoutine;
    KeyboardAim _keyboardAim;
    // Set by a throw key, cleared by a press of the pointer: the aim's arrow shows while the keys are in use.
    bool _keysInUse = false;
    bool _matchDecided = false;
    engine::StickFlick _flick;
    engine::Ref<AimArrow> _aimArrow;
};

// The finger's trail while the human swipes.
class ScreenTrail : public engine::Behaviour {
public:
    static constexpr float DISTANCE_FROM_CAMERA = 2.0f;

    void Update() override;
    void UnlinkAnDestroyDelayed();
    bool Updating() const { return _updating; }

private:
    engine::Routine UnlinkAndDestroy();
    bool _updating = true;
};

// Where a screen point lies DISTANCE_FROM_CAMERA in front of the main camera.
engine::Vector3 ScreenPointInFrontOfCamera(const engine::Vector2& screen);

}  // namespace Korvane::Zintaro
