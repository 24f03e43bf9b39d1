#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/AchievementType.h"
#include "game/common/AnimationStateType.h"
#include "game/common/PlayerType.h"
#include "game/common/ShakeType.h"
#include "game/common/Singleton.h"
#include "game/common/VibrationIntensity.h"
#include "game/match/Ball.h"

namespace engine {
class Transform;
}

namespace Korvane::Zintaro {

class PlayerController;
class PlayerSlot;

// What the match asks of the level being played: where the competitors stand,
// where to aim and how long a ball flies.
class MatchStage {
public:
    virtual ~MatchStage() = default;
    // Moves the board's ghost to where the board will be when a ball thrown
    // from `playerStage` arrives; awaited before every throw.
    virtual engine::Routine RecalculatePerfectAimTarget(int playerStage) = 0;
    // Places and poses the ghost at once for a ball thrown from `playerStage` now.
    virtual void PlaceGhostNow(int playerStage) = 0;
    virtual engine::Transform* GetPerfectAimTarget() const = 0;
    virtual float GetBallTavelTime(int playerStage) const = 0;
    virtual engine::Vector3 GetBootAimPosition() const = 0;
    virtual engine::Vector3 GetBootAimPosition(PlayerController* playerController) const = 0;
    virtual engine::Vector3 GetRandomAlternativeAimPosition(int index) const = 0;
    // The point of the visible board a ball flies to (none without a board).
    virtual engine::Transform* VisualTarget() const = 0;
    virtual PlayerSlot* GetSlot(int playerStage) const = 0;
    // The slots of the current world's path (0 without a world).
    virtual int SlotCount() const = 0;
    virtual bool IsInBonusLevel() const = 0;
    // The human won: the progress moves on to the next level.
    virtual void UnlockNewLevel() = 0;
};

// What the match asks of the customisation: the balls the launchers throw,
// the fever effect each ball carries, and the bots' looks.
class MatchOutfitter {
public:
    virtual ~MatchOutfitter() = default;
    virtual const BallPrefab* SelectedBall() const = 0;
    virtual const BallPrefab* RandomBall() const = 0;
    // None when the balls carry no fever effect.
    virtual const BallFeverFxPrefab* BallFeverFx() const = 0;
    // Dresses the competitor at `type`'s slot in a random skin.
    virtual void DressInRandomSkin(PlayerType type) = 0;
};

class HapticFeedback {
public:
    virtual ~HapticFeedback() = default;
    virtual void Initialize() = 0;
    virtual void Vibrate(VibrationIntensity intensity) = 0;
};

class AchievementReporter {
public:
    virtual ~AchievementReporter() = default;
    virtual void ReportAchievementProgress(AchievementType type, int value) = 0;
};

// The gems the human collects during the match.
class SessionGems {
public:
    virtual ~SessionGems() = default;
    virtual void AddInGameGems(int amount) = 0;
    // The match is decided and what its end stores is being stored (the
    // caller's step is open): the match's reward is stored with it.
    virtual void MatchDecided(PlayerController* winner) { (void)winner; }
};

// A bot's name and flag.
class BotIdentity {
public:
    virtual ~BotIdentity() = default;
    virtual std::string RandomName() = 0;
    virtual void GiveRandomFlag(PlayerController& bot) = 0;
};

class MatchCamera {
public:
    virtual ~MatchCamera() = default;
    virtual void SetCameraTarget(PlayerController& human, bool force) = 0;
    // The human's last ball of the level: the camera follows it.
    virtual void FollowFinalThrow(Ball& ball) = 0;
    virtual void Shake(ShakeType type) = 0;
};

class CompetitorAnimation {
public:
    virtual ~CompetitorAnimation() = default;
    virtual void SetAnimationState(PlayerController& competitor, AnimationStateType state) = 0;
};

// The player's experiment cohort: none or empty when the player is in none.
class PlayerCohortSource {
public:
    virtual ~PlayerCohortSource() = default;
    virtual std::optional<std::string> PlayerCohort() const = 0;
};

// The other subsystems as the match sees them, on the main scene's managers
// object, filled when the scene is assembled. A link left empty (or whose
// object is gone) does nothing or gives the fallback its caller names, so the
// match also runs in a test scene on its own. It dies with its scene.
class MatchLinks : public Singleton<MatchLinks> {
public:
    engine::InterfaceRef<MatchStage> stage;
    engine::InterfaceRef<MatchOutfitter> outfitter;
    engine::InterfaceRef<HapticFeedback> haptics;
    engine::InterfaceRef<AchievementReporter> achievements;
    engine::InterfaceRef<SessionGems> sessionGems;
    engine::InterfaceRef<BotIdentity> botIdentity;
    engine::InterfaceRef<MatchCamera> camera;
    engine::InterfaceRef<CompetitorAnimation> animation;
    engine::InterfaceRef<PlayerCohortSource> cohort;

    // The scene's link of one kind, or none.
    template <class I>
    static I* Find(engine::InterfaceRef<I> MatchLinks::*link) {
        const MatchLinks* links = Instance();
        return links ? (links->*link).get() : nullptr;
    }
    static MatchStage* Stage() { return Find(&MatchLinks::stage); }
    static MatchOutfitter* Outfitter() { return Find(&MatchLinks::outfitter); }
    static MatchCamera* Camera() { return Find(&MatchLinks::camera); }

    static void Vibrate(VibrationIntensity intensity) {
        if (HapticFeedback* h = Find(&MatchLinks::haptics)) h->Vibrate(intensity);
    }
    static void ReportAchievement(AchievementType type, int amount) {
        if (AchievementReporter* a = Find(&MatchLinks::achievements)) a->ReportAchievementProgress(type, amount);
    }
};

}  // namespace Korvane::Zintaro
