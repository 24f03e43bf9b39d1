/*
 * Counts what the player earns during one match and passes the trophies on to the league. The
 * start event zeroes both totals, gems add up during play, and the finish event sets the trophies.
 * SaveCurrentSessionResult then multiplies both and sends only the trophies to LeagueManager.
 */
#include "game/progression/PlayerSessionStats.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/progression/LeagueManager.h"

namespace Korvane::Zintaro {

namespace {
// Multiplies in long long, then clamps: 1500000000 times 3 gives 2147483647 instead of overflowing
// int.
int Multiply(int value, int multiplier) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) * multiplier, INT_MIN, INT_MAX));
}
}  // namespace

void PlayerSessionStats::Awake() {
    Singleton<PlayerSessionStats>::Awake();
    if (!IsRegisteredInstance()) return;
    _subscriptions.push_back(GameManager::onGameStarted.SubscribeScoped(this, &PlayerSessionStats::OnGameStarted));
    _subscriptions.push_back(GameManager::onGameFinished.SubscribeScoped(this, &PlayerSessionStats::OnGameFinished));
}

void PlayerSessionStats::AddInGameGems(int amount) {
    _collectedInGameGems = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(_collectedInGameGems) + amount, INT_MIN, INT_MAX));
}

// Call once per match: the products are stored back, so 20 trophies times 3 leaves 60, and a
// second call would multiply and credit those again.
std::pair<LeagueData, bool> PlayerSessionStats::SaveCurrentSessionResult(int multiplier) {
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
    // The returned pair is built before `step` is destroyed, so the league's writes all happen
    // inside the transaction.
    return leagues->UpdateLeagueProgress(_trophiesInSession);
}

void PlayerSessionStats::OnGameStarted() {
    _collectedInGameGems = 0;
    _trophiesInSession = 0;
}

void PlayerSessionStats::OnGameFinished(PlayerController* winner) {
    // Assigns rather than adds, so a repeated finish event still leaves 20.
    if (winner && winner->Type == PlayerType::User) _trophiesInSession = TROPHIES_FOR_A_WIN;
}

}  // namespace Korvane::Zintaro
