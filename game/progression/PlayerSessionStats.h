#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "game/common/Singleton.h"
#include "game/match/MatchLinks.h"
#include "game/progression/LeagueData.h"

namespace Korvane::Zintaro {

class PlayerController;

// What the player earns in one match, the gems collected on the way and the
// trophies for winning, kept until the win screen credits them.
//
// A won match's reward is never lost with a closed screen: the step that
// stores the won level also stores the reward as a pending credit (gems,
// trophies and the key of a key level). The win screen settles it: the key
// when it shows (SettlePendingKey), the gems and trophies at its button
// (SaveCurrentSessionResult, x1 or x3, in the step that credits the gems). A
// credit still pending at the next start (the screen was closed, crashed or
// killed) is credited x1 with a line in the log. Each pending part is cleared
// in the step that credits it, so nothing is credited twice.
class PlayerSessionStats : public Singleton<PlayerSessionStats>, public SessionGems {
public:
    static constexpr int TROPHIES_FOR_A_WIN = 20;

    int CollectedInGameGems() const { return _collectedInGameGems; }
    int TrophiesInSession() const { return _trophiesInSession; }

    void AddInGameGems(int amount) override;
    // Stores the player's win as a pending credit, inside the match's own step.
    void MatchDecided(PlayerController* winner) override;
    // Multiplies both numbers by `multiplier` (1, or 3 after the win screen's
    // video) and credits the trophies to the league; returns the league they
    // counted towards and whether it is now complete. Clears the pending gems
    // and trophies: the caller credits the gems in the same step.
    std::pair<LeagueData, bool> SaveCurrentSessionResult(int multiplier);
    // Credits the pending key of the match, if any, and clears it in one step.
    // True when a key was credited.
    static bool SettlePendingKey();
    // Credits the gems of a completed league (owed since the step that
    // completed it) through `pay` and clears what is owed, in one step.
    // `pay` is not called when nothing is owed. The amount credited.
    static int SettleLeagueReward(const std::function<void(int gems)>& pay);
    // Credits x1 whatever a win screen that never finished left pending.
    void SettleLeftOverResult();

    // GameManager.onGameStarted: a new match starts from nothing.
    void OnGameStarted();
    // GameManager.onGameFinished: the player's win earns the trophies.
    void OnGameFinished(PlayerController* winner);

    // Registers and subscribes to the match's start and end.
    void Awake() override;
    // Settles a result left pending by the last run (every manager is awake).
    void Start() override;

private:
    std::vector<engine::Subscription> _subscriptions;
    int _collectedInGameGems = 0;
    int _trophiesInSession = 0;
};

}  // namespace Korvane::Zintaro
