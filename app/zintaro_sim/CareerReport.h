#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/common/CareerBudget.h"
#include "app/zintaro_sim/CareerPlayer.h"

namespace zintaro::sim {

// A share's 95 % interval by Wilson's score method.
struct Interval {
    double low = 0.0, high = 1.0;
};
Interval WilsonInterval(int successes, int trials);

// The nearest-rank percentile (0.5: the median) of values; 0 for none.
double Percentile(std::vector<double> values, double p);
// A 95 % interval of the median from the order statistics; the extremes when
// there are too few values for one.
Interval MedianInterval(std::vector<double> values);

// One level over every career that played it.
struct LevelRow {
    int level = 0;
    int worldVisit = 0;
    std::string worldName;
    bool afterBonus = false;  // the first level after a bonus world
    int careers = 0, matches = 0, wins = 0;
    int longestLossStreak = 0;  // the most matches lost in a row at this level in a career
    std::vector<double> seconds;
    double WinRate() const { return matches ? static_cast<double>(wins) / matches : 0.0; }
    Interval WinInterval() const { return WilsonInterval(wins, matches); }
    double Attempts() const { return careers ? static_cast<double>(matches) / careers : 0.0; }
};

struct WorldRow {
    int worldVisit = 0;
    std::string worldName;
    bool bonus = false;
    int firstLevel = 0, lastLevel = 0;
    int matches = 0, wins = 0;
    std::vector<double> seconds;
    double WinRate() const { return matches ? static_cast<double>(wins) / matches : 0.0; }
    Interval WinInterval() const { return WilsonInterval(wins, matches); }
};

// What the careers met over their play time, summed, and the minute each thing came first.
struct TimeSummary {
    double hours = 0.0;  // play time of every career together
    double gems = 0.0, trophies = 0.0, promotions = 0.0, rewardPopups = 0.0, interstitials = 0.0, videoOffers = 0.0,
           videosWatched = 0.0, itemsUnlocked = 0.0;  // totals over the careers
    // First minutes in each career (none: the career never met it).
    std::vector<std::optional<double>> firstInterstitial, firstVideoOffer, firstRewardPopup, firstPromotion;
    struct Price {
        std::string item;
        int gems = 0;
        std::vector<std::optional<double>> first;  // when the balance first reached it
    };
    std::vector<Price> prices;
    double earliestInterstitial = -1.0;  // over every career; -1: none shown
    double shortestGap = -1.0;           // between the starts of two interstitials in a career
    int afterLossStreak = 0;             // interstitials straight after the budget's losses in a row
    double PerHour(double total) const { return hours > 0.0 ? total / hours : 0.0; }
};

// A budget line as measured: `missed` when the figure is outside it, `clear`
// when even its 95 % interval is (the figure cannot be put down to the sample).
struct BudgetLine {
    std::string what, figure;
    bool missed = false, clear = false;
};

// The careers of one kind of player in one cohort.
struct CareerGroup {
    std::string cohort;  // "" for none
    std::string player;  // the budget's name, or "custom"
    Accuracy accuracy;
    std::vector<CareerLog> careers;
};

struct CareerReport {
    CareerGroup group;
    std::vector<LevelRow> levels;
    std::vector<WorldRow> worlds;
    TimeSummary time;
    std::vector<BudgetLine> lines;
    int stuck = 0;  // careers that stopped before their end

    static CareerReport Build(CareerGroup group, const app::CareerBudget* budget);
};

// The budget's lines for this group's player (none when the budget has no such player).
std::vector<BudgetLine> CheckBudget(const CareerReport& report, const app::CareerBudget& budget);

std::string CohortLabel(const std::string& cohort);
void WriteCareerTable(std::ostream& out, const CareerReport& report);
void WriteCareerCsv(std::ostream& out, const std::vector<CareerReport>& reports);
// The win rate with its band and the median match length by level, a line per cohort and player.
void WriteCareerSvg(std::ostream& out, const std::vector<CareerReport>& reports, const std::string& title);

}  // namespace zintaro::sim
