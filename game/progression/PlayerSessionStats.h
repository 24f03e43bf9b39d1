#pragma once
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
class PlayerSessionStats : public Singleton<PlayerSessionStats>, public SessionGems {
public:
    static constexpr int TROPHIES_FOR_A_WIN = 20;

    int CollectedInGameGems() const { return _collectedInGameGems; }
    int TrophiesInSession() const { return _trophiesInSession; }

    void AddInGameGems(int amount) override;
    // Multiplies both numbers by `multiplier` (1, or 3 after the win screen's
    // video) and credits the trophies to the league; returns the league they
    // counted towards and whether it is now complete.
    std::pair<LeagueData, bool> SaveCurrentSessionResult(int multiplier);

    // GameManager.onGameStarted: a new match starts from nothing.
    void OnGameStarted();
    // GameManager.onGameFinished: the player's win earns the trophies.
    void OnGameFinished(PlayerController* winner);

    // Registers and subscribes to the match's start and end.
    void Awake() override;

private:
    std::vector<engine::Subscription> _subscriptions;
    int _collectedInGameGems = 0;
    int _trophiesInSession = 0;
};

}  // namespace Korvane::Zintaro
