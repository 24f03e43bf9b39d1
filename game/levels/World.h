#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "game/common/ThrowResult.h"
#include "game/levels/Obstacle.h"

namespace engine {
class Animator;
}

namespace Korvane::Zintaro {

class PlayerController;
class PlayerSlot;

// One stage of a world: how the board moves, which obstacle stands in front
// of it and how that moves.
struct Level {
    std::string stageAnimation;
    ObstaclePrefab obstaclePrefab;  // empty: no obstacle
    std::string obstacleAnimation;
    // Always the world's path once the stage is handed out.
    std::vector<engine::Ref<PlayerSlot>> slots;
};

// A designed scene piece: the path of slots, decorations and the rules of its
// stages. Stages beyond the designed ones (and every stage in endless mode)
// are generated from the world's lists, the same each time for one index.
class World : public engine::Behaviour {
public:
    // The board animations every generated stage may fall back on.
    static constexpr std::array<std::string_view, 13> BOARD_ANIMATIONS = {
        "SMiddle", "SUpRight", "SDownLeft", "SDownRight", "AUpDown", "ALeftRight", "ACircleCenter",
        "ACircleCenterBig", "AAngledRight", "AAngledLeft", "ASquared", "AV", "ADiamond"};

    World();

    bool walkingForward = true;  // "WalkForward" or "WalkBack" on this path
    bool IsBonusWorld = false;
    std::vector<Level> preDesignedLevels;
    std::vector<engine::Ref<PlayerSlot>> playerSlotPath;
    std::vector<ObstaclePrefab> availableObstacles;
    std::vector<std::string> predefinedStageAnimations;
    // Designed stages that endless mode plays in a normal world instead of
    // generating them, easiest first: stage s of a world of n stages draws
    // from the s-th of n equal slices, so endless play keeps the last
    // worlds' difficulty and its ramp within a world. Empty: generated.
    std::vector<Level> endlessLevels;
    engine::Ref<engine::Animator> skyHighlight;

    // The stage of `index`; hides the slots of the stage handed out before and shows this one's.
    std::shared_ptr<Level> GetLevel(int index);
    // The entry of `endlessLevels` that endless mode plays as stage `index`
    // of `stages` at level number `globalLevel`: the index's slice, taken in
    // turn as the level numbers advance.
    static size_t EndlessLevelIndex(size_t poolSize, int index, int stages, int globalLevel);
    const std::shared_ptr<Level>& CurrentLevel() const { return _currentLevel; }
    const std::vector<std::string>& RandomStageAnimations() const { return randomStageAnimations; }

    void EnableEditorMode();
    void DisableEditorMode();
    void RefreshEditorMode() {}

    void Awake() override;
    void OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result);

private:
    engine::Subscription _onPlayerFinishedHisTurn;
    void ShowSlots(const std::vector<engine::Ref<PlayerSlot>>& slots, bool shown);

    std::vector<std::string> randomStageAnimations;
    std::shared_ptr<Level> _currentLevel;
};

// What level progression may read of a world template before building it.
struct WorldInfo {
    std::string name;
    std::string title;  // localisation key of the world's name
    bool IsBonusWorld = false;
    int slotCount = 0;
    int designedStages = 0;
};

using WorldPrefab = engine::Prefab<World, WorldInfo>;

}  // namespace Korvane::Zintaro
