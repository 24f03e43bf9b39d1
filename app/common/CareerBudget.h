#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"

namespace zintaro::app {

// What the designers ask of the player's first hours
// (data/balance/CareerBudget.json), checked by `zintaro-sim career`. Rates
// are in percent. A player's lines apply in every cohort listed.
struct CareerBudget {
    static constexpr const char* RESOURCE = "balance/CareerBudget";

    // A kind of player: the shares of the throws and the lines its careers must meet.
    struct Player {
        std::string name;
        float perfect = 0.0f, nearMiss = 0.0f, wild = 0.0f;
        int toLevel = 50;              // careers end once this level is won
        int worlds = 0;                // the lines hold over the first this many worlds (0: every one)
        float levelWinMin = -1.0f;     // no level's win rate below (-1: no such line)
        float worldWinMin = -1.0f;     // every world's win rate from...
        float worldWinMax = -1.0f;     // ...up to (-1: no such line)
        float afterBonusWithin = -1.0f;  // the first level after a bonus world, points from its world's mean
        bool pacing = false;           // the advert, economy and match-length lines apply to this player
        std::vector<std::string> cohorts;  // where this player's lines hold (empty: the budget's cohorts)
    };
    std::vector<std::string> cohorts;  // "" for none
    std::vector<Player> players;
    float releaseMin = 0.1f, releaseMax = 2.5f;  // seconds from arming to the swipe

    float noInterstitialBeforeMinutes = 5.0f;
    float interstitialGapMinutes = 4.0f;       // between the starts of two
    int noInterstitialAfterLossesInARow = 2;   // none straight after this many lost matches in a row
    float firstPurchaseMinutes = 8.0f;         // the cheapest unlock affordable by then (median career)
    float medianMatchSeconds = 60.0f;          // on every level

    const Player* Find(const std::string& name) const;
    // The cohorts a player's careers are played and checked in.
    const std::vector<std::string>& CohortsOf(const Player& player) const {
        return player.cohorts.empty() ? cohorts : player.cohorts;
    }
    static CareerBudget FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

}  // namespace zintaro::app
