#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace zintaro::sim {

// The outcome of the matches played at one difficulty level of one table.
struct LevelResult {
    int table = 1;
    int level = 0;
    int matches = 0;
    int humanWins = 0;
    int botThrows = 0;
    int botScores = 0;
    double matchSeconds = 0.0;  // summed game time from the first launch to the winner
    int rounds = 0;             // summed human throws

    double WinRate() const { return matches ? static_cast<double>(humanWins) / matches : 0.0; }
    double BotScoringRate() const { return botThrows ? static_cast<double>(botScores) / botThrows : 0.0; }
    double MeanMatchSeconds() const { return matches ? matchSeconds / matches : 0.0; }
    double MeanRounds() const { return matches ? static_cast<double>(rounds) / matches : 0.0; }
};

void WriteTable(std::ostream& out, const std::vector<LevelResult>& results);
void WriteCsv(std::ostream& out, const std::vector<LevelResult>& results);
// The win rate against the difficulty level, one line per table.
void WriteSvgPlot(std::ostream& out, const std::vector<LevelResult>& results, const std::string& title);

}  // namespace zintaro::sim
