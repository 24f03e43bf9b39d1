/*
 * Carries a match's gems and trophies from counters in memory to the player's stored totals. A
 * match start zeroes the counters, play and a win fill them, and MatchDecided copies them into the
 * store as pending values. From there SaveCurrentSessionResult credits the trophies out of the
 * counters, or SettleLeftOverResult works from the stored values at a later start, when the
 * counters are empty again. MatchDecided stores what the counters hold at that moment, so
 * OnGameFinished must have set the win's trophies by then.
 */
#include "game/progression/PlayerSessionStats.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/common/StoredKeys.h"
#include "game/levels/LevelManager.h"
#include "game/progression/DataProvider.h"
#include "game/progression/LeagueManager.h"

namespace Korvane::Zintaro {

namespace {
// The product is formed in 64 bits, where two ints cannot overflow, then held to the int range:
// 1,000,000,000 x 3 ends at 2,147,483,647 instead of wrapping.
int Multiply(int value, int multiplier) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) * multiplier, INT_MIN, INT_MAX));
}
}  // namespace

void PlayerSessionStats::Awake() {
    Singleton<PlayerSessionStats>::Awake();
    // An instance that is not the registered one stops here, so a match event does not reach two
    // sets of counters.
    if (!IsRegisteredInstance()) return;
    _subscriptions.push_back(GameManager::onGameStarted.SubscribeScoped(this, &PlayerSessionStats::OnGameStarted));
    _subscriptions.push_back(GameManager::onGameFinished.SubscribeScoped(this, &PlayerSessionStats::OnGameFinished));
}

void PlayerSessionStats::AddInGameGems(int amount) {
    _collectedInGameGems = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(_collectedInGameGems) + amount, INT_MIN, INT_MAX));
}

std::pair<LeagueData, bool> PlayerSessionStats::SaveCurrentSessionResult(int multiplier) {
    // Both counters are overwritten in place, so a second call would multiply again: 20 trophies
    // x3 become 60, then 180.
    _collectedInGameGems = Multiply(_collectedInGameGems, multiplier);
    _trophiesInSession = Multiply(_trophiesInSession, multiplier);
    LeagueManager* leagues = LeagueManager::Instance();
    if (!leagues) {
        engine::Log::Error("PlayerSessionStats: no LeagueManager; {} trophies were not credited", _trophiesInSession);
        return {LeagueData{}, false};
    }
    // Trophies, a league completed and its notification are one step; the win
    // screen opens its own around this and the gems it credits, which joins it.
    engine::PlayerPrefs::Transaction step;
    StoredKeys::Set(StoredKeys::PENDING_MATCH_GEMS, 0);
    StoredKeys::Set(StoredKeys::PENDING_MATCH_TROPHIES, 0);
    return leagues->UpdateLeagueProgress(_trophiesInSession);
}

void PlayerSessionStats::MatchDecided(PlayerController* winner) {
    if (!winner || winner->Type != PlayerType::User) return;
    const LevelManager* levels = LevelManager::Instance();
    // A bonus level's reward is its own screen's.
    if (!levels || levels->IsInBonusLevel()) return;
    engine::PlayerPrefs::Transaction step;
    // Replaces what was pending instead of adding to it. The clamp matters because AddInGameGems
    // accepts negative amounts and can take the counter below zero.
    StoredKeys::Set(StoredKeys::PENDING_MATCH_GEMS, std::clamp(_collectedInGameGems, 0, StoredKeys::MAX_COUNT));
    StoredKeys::Set(StoredKeys::PENDING_MATCH_TROPHIES, std::clamp(_trophiesInSession, 0, StoredKeys::MAX_COUNT));
    // The level won has been stored by now: it is the one the key is for.
    const bool key = LevelManager::RewardForReachingLevel(levels->CurrentGlobalLevelId) == LevelManager::LevelCompleteReward::Key;
    // A 0 is written too, so a flag from an earlier match does not survive a level without a key.
    StoredKeys::Set(StoredKeys::PENDING_MATCH_KEY, key ? 1 : 0);
}

bool PlayerSessionStats::SettlePendingKey() {
    if (StoredKeys::Get(StoredKeys::PENDING_MATCH_KEY) == 0) return false;
    engine::PlayerPrefs::Transaction step;
    Data::DataProvider::AddPlayerChestKey();
    StoredKeys::Set(StoredKeys::PENDING_MATCH_KEY, 0);
    return true;
}

int PlayerSessionStats::SettleLeagueReward(const std::function<void(int gems)>& pay) {
    const int owed = StoredKeys::Get(StoredKeys::PENDING_LEAGUE_REWARD);
    if (owed <= 0) return 0;
    engine::PlayerPrefs::Transaction step;
    pay(owed);
    // Clears the whole amount, so pay must not add to this stored value itself: the addition would
    // be wiped here.
    StoredKeys::Set(StoredKeys::PENDING_LEAGUE_REWARD, 0);
    return owed;
}

void PlayerSessionStats::SettleLeftOverResult() {
    const int gems = StoredKeys::Get(StoredKeys::PENDING_MATCH_GEMS);
    const int trophies = StoredKeys::Get(StoredKeys::PENDING_MATCH_TROPHIES);
    const bool key = StoredKeys::Get(StoredKeys::PENDING_MATCH_KEY) != 0;
    if (gems == 0 && trophies == 0 && !key && StoredKeys::Get(StoredKeys::PENDING_LEAGUE_REWARD) == 0) return;
    engine::PlayerPrefs::Transaction step;
    // This clears the stored flag; the copy in key was read beforehand and still serves the log
    // line below.
    if (key) SettlePendingKey();
    StoredKeys::Set(StoredKeys::PENDING_MATCH_GEMS, 0);
    StoredKeys::Set(StoredKeys::PENDING_MATCH_TROPHIES, 0);
    // Without a LeagueManager the trophies still reach the player's count, but no league progress
    // is updated.
    if (LeagueManager* leagues = LeagueManager::Instance(); leagues && trophies > 0)
        leagues->UpdateLeagueProgress(trophies);
    else if (trophies > 0)
        Data::DataProvider::AddPlayerTrophies(trophies);
    Data::DataProvider::AddPlayerGems(gems);
    // Comes after the trophies, since they may complete a league whose reward is then paid in this
    // same step.
    const int leagueGems = SettleLeagueReward([](int owed) { Data::DataProvider::AddPlayerGems(owed); });
    engine::Log::Info("PlayerSessionStats: the last win screen did not finish; credited its reward once: {} gems, {} "
                      "trophies{}{}",
                      gems, trophies, key ? ", a key" : "",
                      leagueGems > 0 ? fmt::format(" and {} gems of a completed league", leagueGems) : std::string());
}

void PlayerSessionStats::Start() {
    if (IsRegisteredInstance()) SettleLeftOverResult();
}

void PlayerSessionStats::OnGameStarted() {
    _collectedInGameGems = 0;
    _trophiesInSession = 0;
}

void PlayerSessionStats::OnGameFinished(PlayerController* winner) {
    // Assigned, not added, so a repeated event still leaves 20. Any other result keeps the 0 set
    // by OnGameStarted.
    if (winner && winner->Type == PlayerType::User) _trophiesInSession = TROPHIES_FOR_A_WIN;
}

}  // namespace Korvane::Zintaro
