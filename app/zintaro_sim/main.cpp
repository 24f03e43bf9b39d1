// zintaro-sim: plays matches headless with a scripted player of a given
// accuracy and reports, for each difficulty table and level, the player's
// win rate, the bots' scoring rate and the length of a match.
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/common/Launcher.h"
#include "app/zintaro_sim/SimReport.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "game/levels/LevelManager.h"
#include "game/match/DifficultyManager.h"
#include "game/match/GameManager.h"
#include "game/progression/StoredKeys.h"
#include "game/scene/HeadlessGame.h"

using namespace Korvane::Zintaro;
using zintaro::sim::LevelResult;

namespace {

struct Accuracy {
    double perfect = 0.6, nearMiss = 0.25, wild = 0.15;
};

// A player who throws perfect, near-miss (to either side) and wild in the given shares.
std::string PlayerScript(const Accuracy& a, int throws, int seed) {
    engine::RandomGenerator rng(seed);
    const double total = a.perfect + a.nearMiss + a.wild;
    std::string script;
    for (int i = 0; i < throws; ++i) {
        const double r = rng.Value() * total;
        const char* kind = r < a.perfect ? "perfect"
                           : r < a.perfect + a.nearMiss ? (rng.Range(0, 2) == 0 ? "near-left" : "near-right")
                                                        : "wild";
        script += fmt::format(R"({{"until": "armed", "timeout": 600, "throw": "{}"}})" "\n", kind);
    }
    return script;
}

LevelResult PlayLevel(const std::string& assets, int table, int level, int matches, const Accuracy& accuracy, int seed) {
    LevelResult result;
    result.table = table;
    result.level = level;
    std::vector<std::string> errors;
    HeadlessGame::Options options;
    options.assetsDir = assets;
    options.seed = seed;
    options.cohort = "Difficulty" + std::to_string(table);
    options.keepEvents = false;
    options.script = engine::AutomationScript::Parse(PlayerScript(accuracy, matches * 80, seed * 31 + level), errors);
    HeadlessGame game(std::move(options));
    StoredKeys::Set(StoredKeys::CURRENT_DIFFICULTY_LEVEL, level);

    bool counting = false;
    double started = -1.0;
    int finished = 0;
    game.OnEvent([&](const nlohmann::json& e) {
        const std::string event = e.value("event", "");
        if (event == "onGameStarted") started = e.value("t", 0.0);
        if (!counting) {
            if (event == "onGameFinished") ++finished;
            return;
        }
        if (event == "onPlayerFinishedHisTurn") {
            if (e.value("player", "") == "User") {
                ++result.rounds;
            } else {
                ++result.botThrows;
                result.botScores += e.value("result", "") == "Scored";
            }
        } else if (event == "onGameFinished") {
            ++finished;
            ++result.matches;
            result.humanWins += e.value("winner", "") == "User";
            result.matchSeconds += e.value("t", 0.0) - std::max(started, 0.0);
            counting = false;
        }
    });
    game.Frame();
    for (int played = 0; result.matches < matches && !game.quit(); ++played) {
        // Each match is played at the level under study: the adaptation after the last one is undone.
        StoredKeys::Set(StoredKeys::CURRENT_DIFFICULTY_LEVEL, level);
        if (DifficultyManager* d = DifficultyManager::Instance()) d->LoadSettings(table);
        counting = !LevelManager::Instance()->IsInBonusLevel();
        started = -1.0;
        const int before = finished;
        if (!game.RunUntil([&] { return finished > before; }, 900.0)) break;
        game.RunFor(0.5);
        GameManager::Instance()->CancelGame();  // as the result screen does
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"zintaro-sim: headless matches for game designers"};
    int matches = 40;
    Accuracy accuracy;
    std::vector<int> tables{1, 2};
    int seed = 1;
    std::string assets, csvFile, plotFile;
    cli.add_option("--matches,-n", matches, "Matches per difficulty level and table (bonus levels are not counted)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--perfect", accuracy.perfect, "Share of perfect throws")->check(CLI::NonNegativeNumber);
    cli.add_option("--near", accuracy.nearMiss, "Share of near misses (half to each side)")->check(CLI::NonNegativeNumber);
    cli.add_option("--wild", accuracy.wild, "Share of wild throws")->check(CLI::NonNegativeNumber);
    cli.add_option("--tables", tables, "Difficulty tables to study (1, 2)")->check(CLI::Range(1, 2))->delimiter(',');
    cli.add_option("--seed", seed, "Seed of the runs");
    cli.add_option("--assets", assets, "The game's data folder")->check(CLI::ExistingDirectory);
    cli.add_option("--csv", csvFile, "Also write the results as CSV to this file");
    cli.add_option("--plot", plotFile, "Draw the win rate against the difficulty level into this SVG file");
    CLI11_PARSE(cli, argc, argv);
    if (accuracy.perfect + accuracy.nearMiss + accuracy.wild <= 0.0) {
        std::cerr << "zintaro-sim: the shares of perfect, near-miss and wild throws add up to nothing\n";
        return 1;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    assets = zintaro::app::ResolveAssetsDir(assets);
    engine::Resources::SetRoot(assets);

    std::vector<LevelResult> results;
    for (int table : tables) {
        auto settings = engine::Resources::Load<DifficultySettings>("Difficulty/Difficulty" + std::to_string(table));
        if (!settings) {
            std::cerr << "zintaro-sim: the table Difficulty/Difficulty" << table << " can't be used\n";
            return 1;
        }
        for (int level = 0; level < static_cast<int>(settings->successChances.size()); ++level) {
            std::cerr << fmt::format("table {} level {}: {} matches...\n", table, level, matches);
            results.push_back(PlayLevel(assets, table, level, matches, accuracy, seed + 1000 * table + level));
        }
    }

    const double total = accuracy.perfect + accuracy.nearMiss + accuracy.wild;
    std::cout << fmt::format("Player: {:.0f}% perfect, {:.0f}% near miss, {:.0f}% wild; {} matches a level\n",
                             100 * accuracy.perfect / total, 100 * accuracy.nearMiss / total, 100 * accuracy.wild / total,
                             matches);
    zintaro::sim::WriteTable(std::cout, results);
    std::cout << "\n";
    zintaro::sim::WriteCsv(std::cout, results);
    if (!csvFile.empty()) {
        std::ofstream csv(csvFile);
        if (!csv) {
            std::cerr << "zintaro-sim: " << csvFile << " can't be written\n";
            return 1;
        }
        zintaro::sim::WriteCsv(csv, results);
    }
    if (!plotFile.empty()) {
        std::ofstream svg(plotFile);
        if (!svg) {
            std::cerr << "zintaro-sim: " << plotFile << " can't be written\n";
            return 1;
        }
        zintaro::sim::WriteSvgPlot(svg, results,
                                   fmt::format("Win rate by difficulty ({:.0f}% perfect, {:.0f}% near, {:.0f}% wild)",
                                               100 * accuracy.perfect / total, 100 * accuracy.nearMiss / total,
                                               100 * accuracy.wild / total));
    }
    return 0;
}
