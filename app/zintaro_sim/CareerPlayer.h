#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/zintaro_sim/ScriptedPlayer.h"

namespace zintaro::sim {

// Who plays a career and for how long.
struct CareerSettings {
    Accuracy accuracy;
    ReleaseDelay release{0.1f, 2.5f};
    double videoRate = 0.0;       // share of rewarded-video offers taken (0: every one declined)
    int toLevel = 50;             // the career ends once this level is won...
    double minutes = 0.0;         // ...or after this much play time (0: no limit)
    std::string cohort;           // experiment cohort (empty: none)
    int seed = 1;
    float reactionSeconds = 0.8f; // from a button's appearance to its press
};

// One match of a career as the player met it.
struct CareerMatch {
    int level = 0;          // the level number shown (a bonus world keeps the one before it)
    int worldVisit = 0;     // counts the worlds in the order they were played, from 0
    std::string worldName;
    bool bonus = false;
    bool endless = false;
    int stage = 0;
    int difficulty = 0;     // the difficulty level the match was played at
    bool won = false;
    double startMinute = 0.0;  // play time at the match's first throw
    double seconds = 0.0;      // from the first throw to the winner
};

// Everything a career logs, in minutes of play from the start of the game.
struct CareerLog {
    struct Sample {
        double minute = 0.0;
        int gems = 0, trophies = 0, skins = 0, balls = 0;  // balance and items owned
    };
    struct Advert {
        double minute = 0.0;
        int lossesInARow = 0;  // matches lost in a row just before it
    };
    std::vector<CareerMatch> matches;
    std::vector<Advert> interstitials;
    std::vector<double> videoOffers, videosWatched, rewardPopups, promotions;
    std::vector<Sample> samples;  // each time the menu shows
    double minutes = 0.0;         // play time in all
    bool finished = false;        // reached its level or its time
    std::string stuck;            // what the player waited on when the career stopped early

    nlohmann::json ToJson() const;
    static CareerLog FromJson(const nlohmann::json& json);
};

// Plays one career in a headless game of its own (one a process): a new
// player throws by the settings' mix, and goes through every result screen
// and reward popup by pressing their buttons, taking a video offer at the
// settings' rate. Adverts run to their end.
CareerLog PlayCareer(const std::string& assets, const CareerSettings& settings);

}  // namespace zintaro::sim
