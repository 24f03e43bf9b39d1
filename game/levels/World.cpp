/*
 * Supplies the stage to play for a given index and shows the player slots that belong to it.
 * GetLevel takes a stage from the endless pool, generates one from seeded random draws or takes a
 * pre-designed one, then gives it the world's slots and keeps it as the current level. Whether
 * endless mode is on, and how far the player has come, is asked of LevelManager at each call.
 * Apart from this, a scoring throw by the human plays the sky highlight.
 */
#include "game/levels/World.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/levels/LevelManager.h"
#include "game/match/PlayerSlot.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

World::World() : randomStageAnimations(BOARD_ANIMATIONS.begin(), BOARD_ANIMATIONS.end()) {}

void World::Awake() {
    _onPlayerFinishedHisTurn = GameManager::onPlayerFinishedHisTurn.SubscribeScoped(this, &World::OnPlayerFinishedHisTurn);
}

void World::ShowSlots(const std::vector<engine::Ref<PlayerSlot>>& slots, bool shown) {
    for (const auto& slot : slots)
        if (slot) slot->gameObject()->SetActive(shown);
}

std::shared_ptr<Level> World::GetLevel(int index) {
    // The old slots are hidden before the new ones are shown because both lists come from
    // playerSlotPath; in the reverse order the slots would end up hidden.
    if (_currentLevel) {
        ShowSlots(_currentLevel->slots, false);
        _currentLevel.reset();
    }
    const LevelManager* levels = LevelManager::Instance();
    const bool endless = levels && levels->IsInEndlessMode();
    // A bonus world, an empty pool or a negative index falls through to the generated branch,
    // which endless mode takes even where a pre-designed stage exists for the index.
    if (endless && !IsBonusWorld && !endlessLevels.empty() && index >= 0) {
        const size_t pick = EndlessLevelIndex(endlessLevels.size(), index, levels->NumberOfStagesInCurrentWorld(),
                                              levels->CurrentGlobalLevelId);
        _currentLevel = std::make_shared<Level>(endlessLevels[pick]);
    } else if (index < 0 || index >= static_cast<int>(preDesignedLevels.size()) || endless) {
        // The same stage each time its index is built in this world. The
        // shared generator is put back afterwards, so that the bots' delays
        // and aims of two matches on this stage do not replay one another.
        const engine::RandomGenerator::State before = engine::Random::GetState();
        // The index is the seed, so the order and number of the draws below decide the stage:
        // board animation, then obstacle, then movement. An added draw or a reordered list changes
        // what an index yields.
        engine::Random::InitState(index);
        _currentLevel = std::make_shared<Level>();
        const auto& names = predefinedStageAnimations.empty() ? randomStageAnimations : predefinedStageAnimations;
        _currentLevel->stageAnimation = names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
        // An obstacle and a movement of it that the board animation may go with.
        std::vector<const ObstaclePrefab*> fitting;
        for (const ObstaclePrefab& obstacle : availableObstacles)
            if (!obstacle.info.AnimationsFitting(_currentLevel->stageAnimation).empty()) fitting.push_back(&obstacle);
        // When no obstacle has a movement that fits, the stage keeps its default prefab and
        // movement name.
        if (!fitting.empty()) {
            const ObstaclePrefab& obstacle =
                *fitting[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(fitting.size())))];
            const std::vector<std::string> moves = obstacle.info.AnimationsFitting(_currentLevel->stageAnimation);
            _currentLevel->obstaclePrefab = obstacle;
            _currentLevel->obstacleAnimation = moves[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(moves.size())))];
        }
        engine::Random::SetState(before);
    } else {
        _currentLevel = std::make_shared<Level>(preDesignedLevels[static_cast<size_t>(index)]);
    }
    _currentLevel->slots = playerSlotPath;
    ShowSlots(_currentLevel->slots, true);
    return _currentLevel;
}

// Splits the pool into one consecutive band per stage, and the global level rotates within the
// band. With 10 entries, 4 stages, index 1 and level 7, the band is 2 to 4 and the pick is 2 + 7 %
// 3 = 3.
size_t World::EndlessLevelIndex(size_t poolSize, int index, int stages, int globalLevel) {
    if (poolSize == 0) return 0;
    const size_t n = static_cast<size_t>(std::max(stages, 1));
    const size_t s = std::min(static_cast<size_t>(std::max(index, 0)), n - 1);
    const size_t lo = s * poolSize / n;
    // With fewer entries than stages a band could be empty; at least one entry keeps the modulo
    // from dividing by zero.
    const size_t hi = std::max(lo + 1, (s + 1) * poolSize / n);
    return lo + static_cast<size_t>(std::max(globalLevel, 0)) % (hi - lo);
}

void World::OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result) {
    if (player && player->Type == PlayerType::User && result == ThrowResult::Scored && skyHighlight)
        skyHighlight->Play("HighLight", 0, 0.0f);
}

void World::EnableEditorMode() {
    for (auto& slot : playerSlotPath)
        if (slot) slot->EnableEditMode();
    gameObject()->SetActive(true);
}

void World::DisableEditorMode() {
    for (auto& slot : playerSlotPath)
        if (slot) slot->DisableEditMode();
    gameObject()->SetActive(false);
}

}  // namespace Korvane::Zintaro
