// zintaro-sim: plays matches headless with a scripted player of a given
// accuracy and reports, for each difficulty table and level, the player's
// win rate, the bots' scoring rate and the length of a match.
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/common/CommandLine.h"
#include "app/common/Launcher.h"
#include "app/zintaro_sim/ScriptedPlayer.h"
#include "app/zintaro_sim/SimReport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "game/levels/LevelManager.h"
#include "game/match/DifficultyManager.h"
#include "game/match/GameManager.h"
#include "game/common/StoredKeys.h"
#include "app/host/HeadlessGame.h"

using namespace Korvane::Zintaro;
using zintaro::sim::LevelResult;

namespace {

LevelResult PlayLevel(const std::string& assets, int table, int level, int matches,
                      const zintaro::sim::Accuracy& accuracy, int seed) {
    LevelResult result;
    result.table = table;
    result.level = level;
    HeadlessGame::Options options;
    options.assetsDir = assets;
    options.seed = seed;
    options.cohort = "Difficulty" + std::to_string(table);
    options.keepEvents = false;
    const float frame = options.frameSeconds;
    HeadlessGame game(std::move(options));
    zintaro::sim::ScriptedPlayer player(accuracy, seed * 31 + level);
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
    game.RunFor(0.1);  // the main scene is built and its first match set up
    // Every level plays the same designed stages of the normal worlds in turn,
    // so that the levels differ by their difficulty alone.
    std::vector<std::pair<int, int>> stages;
    LevelManager* levels = LevelManager::Instance();
    for (int w = 0; w < levels->WorldCount(); ++w) {
        const WorldInfo& info = levels->ValidatedWorlds->availableWorldPrefabs[static_cast<size_t>(w)].info;
        if (!info.IsBonusWorld)
            for (int s = 0; s < info.designedStages; ++s) stages.emplace_back(w, s);
    }
    for (int played = 0; result.matches < matches && !game.quit(); ++played) {
        // The adaptation after the last match is undone, and the next stage set up.
        StoredKeys::Set(StoredKeys::CURRENT_DIFFICULTY_LEVEL, level);
        if (DifficultyManager* d = DifficultyManager::Instance()) d->LoadSettings(table);
        const auto [world, stage] = stages[static_cast<size_t>(played) % stages.size()];
        levels->NumberOfUnlockedWorlds = 1;  // not the endless mode, whose stages are generated
        levels->PlayStage(world, stage);
        GameManager::Instance()->CancelGame();  // as the result screen does
        counting = true;
        started = -1.0;
        const int before = finished;
        const double end = game.time() + 900.0;
        while (finished == before && game.time() < end) {
            player.BeforeFrame(frame);
            game.Frame();
        }
        if (finished == before) break;
        for (int i = 0; i < 30; ++i) {  // the result screen's half second; a swipe under way ends
            player.BeforeFrame(frame);
            game.Frame();
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"zintaro-sim: headless matches for game designers"};
    int matches = 40;
    zintaro::sim::Accuracy accuracy;
    std::vector<int> tables{1, 2};
    int seed = 1;
    std::string assets, csvFile, plotFile;
    cli.add_option("--matches,-n", matches, "Matches per difficulty level and table, over the designed stages of the normal worlds in turn")
        ->check(CLI::PositiveNumber);
    cli.add_option("--perfect", accuracy.perfect, "Share of perfect throws")->check(CLI::NonNegativeNumber);
    cli.add_option("--near", accuracy.nearMiss, "Share of near misses (half to each side)")->check(CLI::NonNegativeNumber);
    cli.add_option("--wild", accuracy.wild, "Share of wild throws")->check(CLI::NonNegativeNumber);
    cli.add_option("--tables", tables, "Difficulty tables to study (1, 2)")->check(CLI::Range(1, 2))->delimiter(',');
    cli.add_option("--seed", seed, "Seed of the runs");
    cli.add_option("--assets", assets, "The game's data folder")->check(CLI::ExistingDirectory);
    cli.add_option("--csv", csvFile, "Also write the results as CSV to this file");
    cli.add_option("--plot", plotFile, "Draw the win rate against the difficulty level into this SVG file");
    if (auto code = zintaro::app::ParseCommandLine(cli, argc, argv, "zintaro-sim")) return *code;
    if (accuracy.perfect + accuracy.nearMiss + accuracy.wild <= 0.0) {
        std::cerr << "zintaro-sim: the shares of perfect, near-miss and wild throws add up to nothing\n";
        return 1;
    }
    // The report is the tool's output; the game's own log (an offline run's
    // failed country lookup among others) stays out of it.
    engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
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
