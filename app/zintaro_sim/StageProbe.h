#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/zintaro_sim/ScriptedPlayer.h"

namespace zintaro::sim {

// One stage of the ladder as the player meets it.
struct StageRef {
    int world = 0;        // index in the world list
    int stage = 0;        // stage index in that world
    bool endless = false; // played after the last world, where every stage is generated
    int level = 0;        // the level number shown to the player; 0 in a bonus world
    std::string worldName;
    bool bonus = false;
    bool generated = false;
    // A designer's trial: this board animation and obstacle take the place
    // of the stage's own (empty: the stage's).
    std::string board, obstacle, obstacleAnimation;

    std::string Label() const;  // "Beach 5", "Forest 4*" (generated), "Playground 2 (endless)"
};

// Every stage of every world in ladder order (the first world with 3 stages,
// every later normal world with 5, a bonus world with 1), then the first
// `endlessLevels` normal levels of endless mode and the bonus worlds among them.
std::vector<StageRef> ListStages(int endlessLevels);

// What one stage gave: perfect throws released at chosen moments, by slot and
// by the phase of the cycle of what moves in front of the hoop, and whole
// matches of a scripted player against the bots.
struct StageMeasure {
    static constexpr int PHASE_BINS = 8;  // a quarter of the cycle is 2 bins

    // Throws released in one quarter of the cycle, starting at `phase` (a fraction of the cycle).
    struct Quarter {
        double phase = 0.0;
        int throws = 0, scored = 0;
        double Rate() const { return throws ? static_cast<double>(scored) / throws : 0.0; }
    };

    struct Slot {
        int throws = 0, scored = 0;
        std::array<int, PHASE_BINS> binThrows{}, binScored{};
        double Rate() const { return throws ? static_cast<double>(scored) / throws : 0.0; }
        // The quarter (2 adjacent bins, round the end of the cycle) with the best or worst rate.
        Quarter BestQuarter() const { return PickQuarter(true); }
        Quarter WorstQuarter() const { return PickQuarter(false); }
        Slot& operator+=(const Slot& other);

    private:
        Quarter PickQuarter(bool best) const;
    };

    StageRef ref;
    std::string boardAnimation, obstacle, obstacleAnimation;
    double cycleSeconds = 0.0;  // the timing cycle: the obstacle's movement, or the board's
    bool boardCycle = false;    // true when nothing in front of the hoop moves
    std::vector<Slot> slots;

    int matches = 0, humanWins = 0, botThrows = 0, botScores = 0, unfinished = 0;
    std::vector<double> matchSeconds;  // from the match set-up to the winner

    int Throws() const;
    double PerfectRate() const;
    double LowestSlotRate() const;
    // The lowest over the slots of each slot's best quarter.
    Quarter BestQuarter() const;
    Quarter WorstQuarter() const;  // the worst quarter of any slot
    Slot AllSlots() const;         // the throws of every slot together
    double MatchPercentile(double p) const;          // 0.5: the median
    double WinRate() const { return matches ? static_cast<double>(humanWins) / matches : 0.0; }
    double BotScoringRate() const { return botThrows ? static_cast<double>(botScores) / botThrows : 0.0; }

    nlohmann::json ToJson() const;
    static StageMeasure FromJson(const nlohmann::json& json);
};

struct ProbeSettings {
    int throwsPerSlot = 48;  // perfect throws from each slot, spread evenly over the cycle
    int matches = 12;
    Accuracy accuracy;       // of the player in the matches
    ReleaseDelay release{0.1f, 2.5f};
    int seed = 1;
    std::string cohort;      // experiment cohort of the bots (empty: none)
};

// Plays one stage in a headless game of its own (the game runs one at a time
// in a process): first the matches, then, with the bots sent away, the
// perfect throws from each slot. Each perfect throw meets the stage afresh
// (obstacle whole, board and obstacle restarted), with the board at a random
// point of its motion and the release at an even spread over the timing cycle.
StageMeasure ProbeStage(const std::string& assets, const StageRef& stage, const ProbeSettings& settings);

}  // namespace zintaro::sim
