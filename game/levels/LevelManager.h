#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/Singleton.h"
#include "game/levels/Obstacle.h"
#include "game/levels/World.h"
#include "game/levels/WorldList.h"
#include "game/match/MatchLinks.h"

namespace Korvane::Zintaro {

class LevelBoard;
class PlayerController;
class PlayerSlot;

// Decides what is played: the world on screen, its current stage and the
// level number shown to the player. Advances and stores the progress when the
// human wins, builds the current level when the scene wakes and whenever a
// match is closed, and answers the launchers' aiming questions.
class LevelManager : public Singleton<LevelManager>, public MatchStage {
public:
    enum class LevelCompleteReward { None = 0, Key = 1, MysteryBox = 2 };

    std::shared_ptr<const AbTestScriptable> ValidatedWorlds;
    int CurrentGlobalLevelId = 1;
    int NumberOfUnlockedWorlds = 0;
    std::shared_ptr<Level> CurrentLevel;
    engine::Ref<LevelBoard> levelBoard;

    // Designer test settings; cleared on a device when the manager wakes.
    bool useTestObstacle = false;
    ObstaclePrefab obstaclePrefab;
    std::string testObstacleAnimationName;
    bool useTestBasketAnimation = false;
    std::string testBasketAnimationName;

    World* CurrentWorld() const { return _currentWorld.get(); }
    bool IsInBonusLevel() const override;
    bool IsInEndlessMode() const;
    int CurrentLocalLevelIndex() const { return _currentlStageIndex; }
    int CurrentWorldIndex() const { return _currentWorldIndex; }
    int NumberOfStagesInCurrentWorld() const;
    int NumberOfLevelsInWorld(int worldsUnlocked) const;
    static LevelCompleteReward RewardForReachingLevel(int globalLevel);

    void UnlockNewLevel() override;
    void BuildCurrentLevel();
    // For designers' tools: the next build plays stage `stageIndex` of world
    // `worldIndex`, whatever the stored progress says (which stays as it is).
    void PlayStage(int worldIndex, int stageIndex);
    int WorldCount() const;

    PlayerSlot* GetSlot(int playerStage) const override;
    int SlotCount() const override;
    float GetBallTavelTime(int playerStage) const override;
    engine::Transform* GetPerfectAimTarget() const override;
    engine::Transform* VisualTarget() const override;
    engine::Vector3 GetRandomAlternativeAimPosition(int index) const override;
    engine::Vector3 GetBootAimPosition() const override;
    engine::Vector3 GetBootAimPosition(PlayerController* playerController) const override;
    // Moves the ghost board to where the visible board will be when a ball
    // thrown from `playerStage` now arrives; the board's target then stands
    // at the point to aim at. Awaited by the launchers.
    engine::Routine RecalculatePerfectAimTarget(int playerStage) override;
    // Places and poses the ghost at once for a ball thrown from `playerStage` now.
    void PlaceGhostNow(int playerStage) override;
    // The normalised time of the ghost for a flight of `travel` seconds, from
    // the visible board's state (normalised time n, length L seconds).
    static float GhostTime(float travel, float n, float L);

    void Awake() override;
    void OnGameCanceled();

private:
    engine::Subscription _onGameCanceled;
    void ReadStoredProgress();
    void PlaceGhost(float travel) const;

    engine::Ref<World> _currentWorld;
    int _currentWorldIndex = 0;
    int _currentlStageIndex = 0;
    bool _isNewWorldUnlocked = false;
    bool _replaceWorld = false;  // PlayStage chose another world
};

}  // namespace Korvane::Zintaro
