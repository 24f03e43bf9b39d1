/*
 * Keeps the player's progress, turns it into a world and level on screen, and works out where
 * throws should aim. Waking reads the stored indices and then builds; UnlockNewLevel only advances
 * and stores them, so the new stage appears at the next BuildCurrentLevel, which a cancelled game
 * triggers. Two flags carry the need for a fresh world from the code that changes the index to
 * that build. For aiming, the ghost board is set ahead of the visible one by the ball's travel
 * time, and its target is then read as the aim point.
 */
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/levels/LevelBoard.h"
#include "game/match/PlayerSlot.h"
#include "game/levels/ThemeManager.h"
#include "game/match/DifficultyManager.h"
#include "game/common/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

void LevelManager::Awake() {
    // The test switches serve designers in a development build only.
    useTestObstacle = false;
    useTestBasketAnimation = false;
    Singleton<LevelManager>::Awake();
    // An instance that is not the registered one stops here, so it neither listens for cancelled
    // games nor builds a second world.
    if (!IsRegisteredInstance()) return;
    _onGameCanceled = GameManager::onGameCanceled.SubscribeScoped(this, &LevelManager::OnGameCanceled);
    ReadStoredProgress();
    BuildCurrentLevel();
}

// Rebuilds from the current indices. If the world has not changed, its instance stays and only the
// level and board are set up again.
void LevelManager::OnGameCanceled() { BuildCurrentLevel(); }

// The values are taken as stored. A world index outside the list is corrected later, in
// BuildCurrentLevel.
void LevelManager::ReadStoredProgress() {
    CurrentGlobalLevelId = StoredKeys::Get(StoredKeys::CURRENT_GLOBAL_LEVEL_ID);
    NumberOfUnlockedWorlds = StoredKeys::Get(StoredKeys::NUMBER_OF_UNLOCKED_WORLDS);
    _currentWorldIndex = StoredKeys::Get(StoredKeys::CURRENT_WORLD_INDEX);
    _currentlStageIndex = StoredKeys::Get(StoredKeys::CURRENT_STAGE_INDEX);
}

int LevelManager::WorldCount() const {
    return ValidatedWorlds ? static_cast<int>(ValidatedWorlds->availableWorldPrefabs.size()) : 0;
}

bool LevelManager::IsInBonusLevel() const { return _currentWorld && _currentWorld->IsBonusWorld; }

int LevelManager::SlotCount() const {
    return _currentWorld ? static_cast<int>(_currentWorld->playerSlotPath.size()) : 0;
}

engine::Transform* LevelManager::VisualTarget() const { return levelBoard ? levelBoard->visualTarget.get() : nullptr; }

bool LevelManager::IsInEndlessMode() const { return NumberOfUnlockedWorlds >= WorldCount(); }

// The first world has 3 stages and later ones 5, judged by the number of worlds unlocked and not
// by the world's index. A bonus world has one.
int LevelManager::NumberOfStagesInCurrentWorld() const {
    if (IsInBonusLevel()) return 1;
    return NumberOfUnlockedWorlds <= 0 ? 3 : 5;
}

int LevelManager::NumberOfLevelsInWorld(int worldsUnlocked) const {
    if (IsInBonusLevel()) return 1;
    return worldsUnlocked <= 0 ? 3 : 5;
}

// The key is tested first, so a level that is a multiple of both intervals gives a key and no
// mystery box.
LevelManager::LevelCompleteReward LevelManager::RewardForReachingLevel(int globalLevel) {
    if (globalLevel % GameConfig::FREE_KEY_INTERVAL == 0) return LevelCompleteReward::Key;
    if (globalLevel % GameConfig::MYSTERY_BOX_INTERVAL == 0) return LevelCompleteReward::MysteryBox;
    return LevelCompleteReward::None;
}

void LevelManager::UnlockNewLevel() {
    engine::PlayerPrefs::Transaction step;
    // Both values are read before any count changes, because raising NumberOfUnlockedWorlds from 0
    // to 1 would turn 3 stages into 5.
    const bool bonus = IsInBonusLevel();
    const int stages = NumberOfStagesInCurrentWorld();
    // The counts stop at the ceiling of their stored range rather than wrap.
    if (!bonus) {
        if (CurrentGlobalLevelId < StoredKeys::CURRENT_GLOBAL_LEVEL_ID.max) ++CurrentGlobalLevelId;
        StoredKeys::Set(StoredKeys::CURRENT_GLOBAL_LEVEL_ID, CurrentGlobalLevelId);
    }
    // In the first world stage index 2 becomes 3, which reaches the 3 stages and moves on to the
    // next world at stage 0. A bonus world moves on after its single stage, leaving the global
    // level number alone but still raising the unlocked count.
    _currentlStageIndex = std::max(_currentlStageIndex, 0) + 1;
    if (_currentlStageIndex >= stages) {
        if (!bonus) MatchLinks::ReportAchievement(AchievementType::UnlockWorlds, 1);
        if (NumberOfUnlockedWorlds < StoredKeys::NUMBER_OF_UNLOCKED_WORLDS.max) ++NumberOfUnlockedWorlds;
        StoredKeys::Set(StoredKeys::NUMBER_OF_UNLOCKED_WORLDS, NumberOfUnlockedWorlds);
        // After the last world the index wraps to 0: with 4 worlds, 2 leads to 3 and 3 leads to 0.
        // A negative index also gives 0.
        _currentWorldIndex = _currentWorldIndex >= 0 && _currentWorldIndex < WorldCount() - 1 ? _currentWorldIndex + 1 : 0;
        _currentlStageIndex = 0;
        _isNewWorldUnlocked = true;
        // The next world's theme is stored with the progress that reaches it,
        // though it is shown only when that world is built.
        if (ThemeManager* themes = ThemeManager::Instance()) themes->StoreNextTheme();
    }
    StoredKeys::Set(StoredKeys::CURRENT_WORLD_INDEX, _currentWorldIndex);
    StoredKeys::Set(StoredKeys::CURRENT_STAGE_INDEX, _currentlStageIndex);
}

void LevelManager::BuildCurrentLevel() {
    const int count = WorldCount();
    if (count == 0) {
        engine::Log::Error("LevelManager: no world templates to build a level from");
        return;
    }
    // An index can fall outside the list, for example 5 with 4 worlds. Play then restarts at the
    // first stage of world 0; nothing is stored here.
    if (_currentWorldIndex < 0 || _currentWorldIndex >= count) {
        _currentWorldIndex = 0;
        _currentlStageIndex = 0;
    }
    const WorldPrefab& prefab = ValidatedWorlds->availableWorldPrefabs[static_cast<size_t>(_currentWorldIndex)];
    // Moving to another stage of the same world keeps the instance. Both flags are cleared within
    // this block, or each later build would replace the world again.
    if (!_currentWorld || _isNewWorldUnlocked || _replaceWorld) {
        _replaceWorld = false;
        if (_currentWorld) engine::Destroy(_currentWorld->gameObject());
        // The theme changes before the new world is instantiated, and only for an unlocked world,
        // not for one chosen through PlayStage.
        if (_isNewWorldUnlocked) {
            if (ThemeManager* themes = ThemeManager::Instance()) themes->UnlockNewTheme();
        }
        _currentWorld = engine::Instantiate(prefab, engine::Vector3(0.0f), engine::Quat::Identity());
        _isNewWorldUnlocked = false;
    }
    if (prefab.info.IsBonusWorld) _currentlStageIndex = 0;
    if (!_currentWorld) return;
    // Set before the board is checked, so slots and travel times can be looked up even without a
    // board.
    CurrentLevel = _currentWorld->GetLevel(_currentlStageIndex);
    if (!levelBoard) return;
    std::string obstacleAnimation = CurrentLevel->obstacleAnimation;
    const ObstaclePrefab* obstacle = &CurrentLevel->obstaclePrefab;
    std::string boardAnimation = CurrentLevel->stageAnimation;
    if (useTestObstacle) {
        obstacle = &obstaclePrefab;
        obstacleAnimation = testObstacleAnimationName;
    }
    if (useTestBasketAnimation) boardAnimation = testBasketAnimationName;
    levelBoard->InitializeLevel(obstacleAnimation, boardAnimation, *obstacle);
}

// Only records the choice, and BuildCurrentLevel has to follow. Choosing another stage of the
// current world does not ask for a new instance.
void LevelManager::PlayStage(int worldIndex, int stageIndex) {
    if (worldIndex != _currentWorldIndex) _replaceWorld = true;
    _currentWorldIndex = worldIndex;
    _currentlStageIndex = stageIndex;
}

PlayerSlot* LevelManager::GetSlot(int playerStage) const {
    if (!CurrentLevel || playerStage < 0 || playerStage >= static_cast<int>(CurrentLevel->slots.size())) return nullptr;
    return CurrentLevel->slots[static_cast<size_t>(playerStage)].get();
}

float LevelManager::GetBallTavelTime(int playerStage) const {
    const PlayerSlot* slot = GetSlot(playerStage);
    return slot ? slot->ballTravelTime : PlayerSlot::DEFAULT_BALL_TRAVEL_TIME;
}

engine::Transform* LevelManager::GetPerfectAimTarget() const {
    return levelBoard ? levelBoard->target.get() : nullptr;
}

// The index alone picks the target. An index out of range or an empty entry falls back to the
// perfect target, and without that to the origin.
engine::Vector3 LevelManager::GetRandomAlternativeAimPosition(int index) const {
    if (!levelBoard || index < 0 || index >= static_cast<int>(levelBoard->alternativeTargets.size()) ||
        !levelBoard->alternativeTargets[static_cast<size_t>(index)])
        return GetPerfectAimTarget() ? GetPerfectAimTarget()->position() : engine::Vector3(0.0f);
    return levelBoard->alternativeTargets[static_cast<size_t>(index)]->position();
}

static engine::Vector3 TargetShifted(const engine::Transform* target, float offset) {
    engine::Vector3 p = target ? target->position() : engine::Vector3(0.0f);
    p.x += offset;
    return p;
}

engine::Vector3 LevelManager::GetBootAimPosition() const {
    const float offset = engine::Random::Range(GameConfig::BOT_AIM_OFFSET.x, GameConfig::BOT_AIM_OFFSET.y);
    return TargetShifted(GetPerfectAimTarget(), offset);
}

// If TryToShoot succeeds, the offset comes from the inner BOT_SUCCESS_SHOT range. Otherwise it
// comes from the band between that range and the BOT_AIM_OFFSET limit on one side, the side being
// drawn at random. Without a DifficultyManager the outer bands are used.
engine::Vector3 LevelManager::GetBootAimPosition(PlayerController* playerController) const {
    DifficultyManager* difficulty = DifficultyManager::Instance();
    float offset = 0.0f;
    if (difficulty && difficulty->TryToShoot(playerController)) {
        offset = engine::Random::Range(GameConfig::BOT_SUCCESS_SHOT.x, GameConfig::BOT_SUCCESS_SHOT.y);
    } else if (engine::Random::Range(0, 2) == 1) {
        offset = engine::Random::Range(GameConfig::BOT_SUCCESS_SHOT.y, GameConfig::BOT_AIM_OFFSET.y);
    } else {
        offset = engine::Random::Range(GameConfig::BOT_AIM_OFFSET.x, GameConfig::BOT_SUCCESS_SHOT.x);
    }
    return TargetShifted(GetPerfectAimTarget(), offset);
}

// Adds the flight to the time already played, divides by the length and keeps the fraction, since
// the animation loops. With travel 1.5, n 0.8 and L 2 this is (1.5 + 1.6) / 2 = 1.55, so 0.55. A
// negative remainder is shifted up by 1, and a length of zero or less gives 0 instead of a
// division by it.
float LevelManager::GhostTime(float travel, float n, float L) {
    if (L <= 0.0f) return 0.0f;
    const float t = std::fmod((travel + n * L) / L, 1.0f);
    return t < 0.0f ? t + 1.0f : t;
}

void LevelManager::PlaceGhost(float travel) const {
    if (!levelBoard || !levelBoard->mainAnimator || !levelBoard->ghostAnimator || !CurrentLevel) return;
    const engine::AnimatorStateInfo state = levelBoard->mainAnimator->GetCurrentAnimatorStateInfo(0);
    // The ghost follows what the visible board plays, which is the stage's
    // animation unless a designer's test animation took its place.
    const std::string& animation = state.name.empty() ? CurrentLevel->stageAnimation : state.name;
    levelBoard->ghostAnimator->Play(animation, 0, GhostTime(travel, state.normalizedTime, state.length));
}

void LevelManager::PlaceGhostNow(int playerStage) {
    PlaceGhost(GetBallTavelTime(playerStage));
    // A zero step applies the pose without moving the animation on, so the target's position can
    // be read straight after this call.
    if (levelBoard && levelBoard->ghostAnimator) levelBoard->ghostAnimator->Evaluate(0.0f);
}

// The second placing reads the visible board's state afresh, so the frames spent waiting are
// counted in the ghost's lead.
engine::Routine LevelManager::RecalculatePerfectAimTarget(int playerStage) {
    const float travel = GetBallTavelTime(playerStage);
    PlaceGhost(travel);
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    // Another throw may have moved the ghost for its own flight meanwhile:
    // place it again for this one and pose it at once.
    PlaceGhostNow(playerStage);
}

}  // namespace Korvane::Zintaro
