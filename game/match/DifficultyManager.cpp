/*
 * Keeps the player's difficulty level and turns it into a bot's chance to score. Start picks a
 * table by cohort, and LoadSettings reads it before the stored level and history, because the
 * level has to be checked against the table's size. TryToShoot then combines the level with the
 * slot gap between human and bot for each throw. When GameManager announces a finished match,
 * AdjustDifficulty moves the level by one and stores it together with the history.
 */
#include "game/match/DifficultyManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "game/match/AbTestController.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

void DifficultyManager::Awake() {
    _onGameFinished = GameManager::onGameFinished.SubscribeScoped(this, &DifficultyManager::AdjustDifficulty);
}

void DifficultyManager::Start() {
    // A table loaded explicitly before Start is kept and not replaced by the cohort's.
    if (!_loaded) LoadSettings(TableFor(AbTestController::PlayerCohort()));
}

int DifficultyManager::TableFor(const std::string& cohort) {
    // No cohort, or one that is not in the dictionary, means table 1.
    if (cohort.empty()) return 1;
    auto it = _difficultyDictionnary.find(cohort);
    return it == _difficultyDictionnary.end() ? 1 : it->second;
}

std::string DifficultyManager::TablePath(int tableNumber) { return "Difficulty/Difficulty" + std::to_string(tableNumber); }

void DifficultyManager::LoadSettings(int tableNumber) {
    _loaded = true;
    // When loading fails the settings stay null, and SuccessChance answers 50 for each gap.
    _currentSettings = engine::Resources::Load<DifficultySettings>(TablePath(tableNumber));
    if (!_currentSettings)
        engine::Log::Error("DifficultyManager: the table Difficulty/Difficulty{} can't be used; bots aim at even chances",
                           tableNumber);
    ReadStoredProgress();
}

void DifficultyManager::ReadStoredProgress() {
    _currentDifficulty = StoredKeys::Get(StoredKeys::CURRENT_DIFFICULTY_LEVEL);
    const int levels = _currentSettings ? static_cast<int>(_currentSettings->successChances.size()) : 0;
    // With four levels the valid range is 0 to 3, so a stored 5 becomes 3 and is written back at
    // once. Without a usable table there is no range to check against, and the stored level is
    // taken as it is.
    if (levels > 0 && (_currentDifficulty < 0 || _currentDifficulty >= levels)) {
        // Possible after the player's cohort moved to a table with fewer levels.
        const int recovered = std::clamp(_currentDifficulty, 0, levels - 1);
        engine::Log::Warning("DifficultyManager: stored difficulty level {} is outside the table's {} levels; using {}",
                             _currentDifficulty, levels, recovered);
        _currentDifficulty = recovered;
        StoredKeys::Set(StoredKeys::CURRENT_DIFFICULTY_LEVEL, _currentDifficulty);
    }
    const std::vector<int32_t> history = StoredKeys::Get(StoredKeys::HISTORY);
    const auto known = [](int32_t e) { return e == BOT_WON || e == HUMAN_WON || e == NO_RECORD; };
    // The history is taken over only as a whole: exactly two entries, each a known value.
    // Otherwise both start as "no record", which AdjustDifficulty leaves out of its count. The
    // stored copy is replaced after the next match.
    if (history.size() == _history.size() && std::all_of(history.begin(), history.end(), known)) {
        std::copy(history.begin(), history.end(), _history.begin());
    } else {
        engine::Log::Warning("DifficultyManager: stored HISTORY holds {} entries instead of two of 0, 1 or 3; "
                             "starting afresh",
                             history.size());
        _history = {NO_RECORD, NO_RECORD};
    }
}

float DifficultyManager::SuccessChance(int gap) const {
    if (!_currentSettings || _currentSettings->successChances.empty()) return 50.0f;
    const auto& table = _currentSettings->successChances;
    const SuccessChances& c = table[static_cast<size_t>(std::clamp(_currentDifficulty, 0, int(table.size()) - 1))];
    // Maps a gap of -3 to 3 onto 0 to 1, with larger gaps cut off. For chances of 20 to 80, a bot
    // one slot behind has t = 4/6 and gets 60; level with the human it gets the midpoint, 50.
    const float t = static_cast<float>(std::clamp(gap, -3, 3) + 3) / 6.0f;
    return c.MinSuccessChance + t * (c.MaxSuccessChance - c.MinSuccessChance);
}

bool DifficultyManager::TryToShoot(PlayerController* playerController) {
    // A missing player is treated like the human: the throw is meant to score.
    if (!playerController || playerController->Type == PlayerType::User) return true;
    const GameManager* game = GameManager::Instance();
    PlayerController* human = game ? const_cast<GameManager*>(game)->HumanPlayer() : nullptr;
    // Without a game or a human the human's slot counts as 0, so the gap depends on the bot's slot
    // alone.
    const int humanSlot = human ? human->CurrentSlotIndex() : 0;
    const float chance = SuccessChance(humanSlot - playerController->CurrentSlotIndex());
    // The comparison is strict, so a chance of 0 loses even to a draw of 0.
    return chance > static_cast<float>(engine::Random::Range(0, 100));
}

void DifficultyManager::AdjustDifficulty(PlayerController* winner) {
    engine::PlayerPrefs::Transaction step;  // the level and the history it came from
    const bool humanWon = winner && winner->Type == PlayerType::User;
    int count = 0, sum = 0;
    for (int entry : _history) {
        // Entries without a record count neither as a win nor as a match.
        if (entry == BOT_WON || entry == HUMAN_WON) ++count;
        if (entry == HUMAN_WON) ++sum;
    }
    // This match is added to both sides, so the divisor is at least 1. One win and one loss on
    // record plus a win now give 2/3, and the level rises. One loss on record plus a win give
    // exactly 1/2, which is not enough, and the level falls.
    const float ratio = static_cast<float>(sum + (humanWon ? 1 : 0)) / static_cast<float>(count + 1);
    const int last = _currentSettings ? static_cast<int>(_currentSettings->successChances.size()) - 1 : 0;
    if (ratio > 0.5f) {
        _currentDifficulty = std::min(_currentDifficulty + 1, std::max(last, 0));
    } else {
        _currentDifficulty = std::max(_currentDifficulty - 1, 0);
    }
    StoredKeys::Set(StoredKeys::CURRENT_DIFFICULTY_LEVEL, _currentDifficulty);
    // The older result sits at index 0 and drops out. This must follow the ratio above, which
    // counts the current match separately. A match without a winner is recorded as won by the bot.
    _history[0] = _history[1];
    _history[1] = humanWon ? HUMAN_WON : BOT_WON;
    StoredKeys::Set(StoredKeys::HISTORY, std::span<const int32_t>(_history.data(), _history.size()));
}

}  // namespace Korvane::Zintaro
