#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "game/match/BaseLauncher.h"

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
class PlayerLauncher : public BaseLauncher {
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

    void Update() override;

private:
    void OnSwipe();
    engine::Routine LaunchProjectile(engine::Vector2 swipe);

    bool _isActive = false;
    bool _isSwiping = false;
    engine::Vector2 _firstClickPos{0.0f};
    engine::Vector2 _secondClickPos{0.0f};
    engine::Vector2 _currentSwipe{0.0f};
    engine::Ref<ScreenTrail> _currentTarail;
    engine::RoutineHandle _launchRoutine;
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
