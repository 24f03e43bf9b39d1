#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane::Zintaro {

class Ball;
class PlayerController;

// The calls the match makes into the other subsystems: haptics, achievements,
// the results of the match, bot names and flags, the camera, the characters'
// animation and the publisher's cohort. Each subsystem fills its outlet when
// the main scene is assembled; an empty outlet does nothing (or gives the
// fallback named below), so the match also runs in a test scene on its own.
struct MatchLinks {
    // CrossPlatformVibration.Initialize(), when the match manager wakes.
    static inline std::function<void()> initializeHaptics;
    // One haptic pulse; the intensity is a VibrationIntensity value
    // (Selection 0, Light 1, Medium 2, Heavy 3).
    static inline std::function<void(int intensity)> vibrate;
    // AchievementManager.ReportAchievementProgress, by the AchievementType's name
    // ("PerfectSwish", "BounceRim", "KnockBalls", "CompleteGames", "UnlockWorlds").
    static inline std::function<void(std::string_view type, int amount)> reportAchievement;
    // PlayerSessionStats: gems collected by the human during the match.
    static inline std::function<void(int gems)> addCollectedGems;
    // RandomPlayerName.GetName(); empty outlet: "Player".
    static inline std::function<std::string()> randomBotName;
    // FxManager.GetFlag() put into the competitor's flag renderer.
    static inline std::function<void(PlayerController& bot)> giveRandomFlag;
    // CameraController.SetCameraTarget(competitor, force).
    static inline std::function<void(PlayerController& human, bool force)> setCameraTarget;
    // CameraController: set _finalThrow and follow the ball.
    static inline std::function<void(Ball& ball)> followFinalThrow;
    // CameraShake.Shake(ShakeType): Small 0, Medium 1, Big 2.
    static inline std::function<void(int shakeType)> shakeCamera;
    // PlayerAnimationController.SetAnimationState; the state is an
    // AnimationStateType value (Idle 0, Loaded 1, Throw 2, Walk 3, Win 4, Lose 5).
    static inline std::function<void(PlayerController& competitor, int state)> setAnimationState;
    // Pellmark.GetPlayerCohort(): none or empty when the player is in no cohort.
    static inline std::function<std::optional<std::string>()> playerCohort;

    static void Vibrate(int intensity) {
        if (vibrate) vibrate(intensity);
    }
    static void ReportAchievement(std::string_view type, int amount) {
        if (reportAchievement) reportAchievement(type, amount);
    }
    // Empties every outlet (tests, and a scene torn down).
    static void Reset() {
        initializeHaptics = {};
        vibrate = {};
        reportAchievement = {};
        addCollectedGems = {};
        randomBotName = {};
        giveRandomFlag = {};
        setCameraTarget = {};
        followFinalThrow = {};
        setAnimationState = {};
        shakeCamera = {};
        playerCohort = {};
    }
};

// The intensities the match asks for.
namespace Haptic {
inline constexpr int Selection = 0;
inline constexpr int Light = 1;
inline constexpr int Medium = 2;
inline constexpr int Heavy = 3;
}  // namespace Haptic

// The animation states the competitor asks for.
namespace AnimationState {
inline constexpr int Idle = 0;
inline constexpr int Loaded = 1;
inline constexpr int Throw = 2;
inline constexpr int Walk = 3;
inline constexpr int Win = 4;
inline constexpr int Lose = 5;
}  // namespace AnimationState

}  // namespace Korvane::Zintaro
