// zintaro-sim: plays matches headless with a scripted player of a given
// accuracy and reports, for each difficulty table and level, the player's
// win rate, the bots' scoring rate and the length of a match; `stages`
// reports every stage of the ladder instead (see RunStageReport).
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/common/CareerBudget.h"
#include "app/common/CommandLine.h"
#include "app/common/Launcher.h"
#include "app/zintaro_sim/CareerPlayer.h"
#include "app/zintaro_sim/CareerReport.h"
#include "app/zintaro_sim/ScriptedPlayer.h"
#include "app/zintaro_sim/SimReport.h"
#include "app/zintaro_sim/StageProbe.h"
#include "app/zintaro_sim/StageReport.h"
#include "app/zintaro_sim/WorkerPool.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "game/levels/LevelManager.h"
#include "game/levels/ObstacleData.h"
#include "game/levels/World.h"
#include "game/match/DifficultyManager.h"
#include "game/match/GameManager.h"
#include "game/common/StoredKeys.h"
#include "app/host/HeadlessGame.h"

using namespace Korvane::Zintaro;
using zintaro::sim::LevelResult;

namespace {

// Runs one game in this process for one level of one table and lets the event handler do the
// counting, while the loop below only sets up stages and steps frames. The result can hold fewer
// matches than asked when the game quits or a match does not end, so the rates divide by the
// matches that finished.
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
    // Read before the options are moved into the game, because the loops below still need the
    // frame length after that.
    const float frame = options.frameSeconds;
    HeadlessGame game(std::move(options));
    // The player's generator gets a different seed from the game's. With seed 1, table 1 and level
    // 3, main passes 1004; the game starts from 1004 and the player from 1004 * 31 + 3 = 31127.
    zintaro::sim::ScriptedPlayer player(accuracy, seed * 31 + level);
    StoredKeys::Set(StoredKeys::CURRENT_DIFFICULTY_LEVEL, level);

    // False while the game's own first match or a result screen is running, so that throws made
    // then stay out of the result.
    bool counting = false;
    double started = -1.0;
    int finished = 0;
    // The handler writes straight into the locals above; the match loop learns of a winner only
    // through `finished`.
    game.OnEvent([&](const nlohmann::json& e) {
        const std::string event = e.value("event", "");
        if (event == "onGameStarted") started = e.value("t", 0.0);
        // A finish outside a counted match still raises `finished`, but adds nothing to the
        // result.
        if (!counting) {
            if (event == "onGameFinished") ++finished;
            return;
        }
        if (event == "onPlayerFinishedHisTurn") {
            if (e.value("player", "") == "User") {
                ++result.rounds;
            } else {
                // Every turn of a player not named "User" counts as a bot's, whichever bot it was;
                // the comparison below adds 1 for a score and 0 otherwise.
                ++result.botThrows;
                result.botScores += e.value("result", "") == "Scored";
            }
        } else if (event == "onGameFinished") {
            ++finished;
            ++result.matches;
            result.humanWins += e.value("winner", "") == "User";
            // A match started at 12.5 and finished at 40.0 adds 27.5 seconds. The max stops the -1
            // of "no start seen" from adding a second of its own.
            result.matchSeconds += e.value("t", 0.0) - std::max(started, 0.0);
            // Switched off at once, so that the frames played after the winner is known add no
            // rounds or bot throws.
            counting = false;
        }
    });
    game.RunFor(0.1);  // the main scene is built and its first match set up
    // Every level plays the same designed stages of the normal worlds in turn,
    // so that the levels differ by their difficulty alone.
    std::vector<std::pair<int, int>> stages;
    // Taken after the first frames have run, since these build the scene that the managers belong
    // to.
    LevelManager* levels = LevelManager::Instance();
    for (int w = 0; w < levels->WorldCount(); ++w) {
        const WorldInfo& info = levels->ValidatedWorlds->availableWorldPrefabs[static_cast<size_t>(w)].info;
        // Pairs of world and stage index, both from 0. The list must not come out empty, because
        // the match loop takes a remainder by its size.
        if (!info.IsBonusWorld)
            for (int s = 0; s < info.designedStages; ++s) stages.emplace_back(w, s);
    }
    // `played` walks the list and wraps round: with 8 stages, the ninth match (played = 8) is on
    // the first stage again. Levels asked for the same number of matches therefore meet the same
    // stages in the same order.
    for (int played = 0; result.matches < matches && !game.quit(); ++played) {
        // The adaptation after the last match is undone, and the next stage set up.
        StoredKeys::Set(StoredKeys::CURRENT_DIFFICULTY_LEVEL, level);
        if (DifficultyManager* d = DifficultyManager::Instance()) d->LoadSettings(table);
        const auto [world, stage] = stages[static_cast<size_t>(played) % stages.size()];
        levels->NumberOfUnlockedWorlds = 1;  // not the endless mode, whose stages are generated
        levels->PlayStage(world, stage);
        GameManager::Instance()->CancelGame();  // as the result screen does
        // Counting starts after the stage is set up and the old game cancelled, so events sent
        // during those calls are not taken for this match. `started` and `before` are set here for
        // the same reason.
        counting = true;
        started = -1.0;
        const int before = finished;
        // A limit in game time, not real time: a match with no winner after 900 game seconds stops
        // the wait.
        const double end = game.time() + 900.0;
        while (finished == before && game.time() < end) {
            player.BeforeFrame(frame);
            game.Frame();
        }
        // A match that ran out of time ends the whole level rather than being retried, which could
        // otherwise go on without end.
        if (finished == before) break;
        for (int i = 0; i < 30; ++i) {  // the result screen's half second; a swipe under way ends
            player.BeforeFrame(frame);
            game.Frame();
        }
    }
    return result;
}

// An empty name means that the file was not asked for and counts as success, so callers can chain
// calls with && without testing the names. The one message covers both a file that did not open
// and a stream that failed during the writing.
template <class Write>
bool WriteFile(const std::string& file, Write write) {
    if (file.empty()) return true;
    std::ofstream out(file);
    if (out) write(out);
    if (!out) std::cerr << "zintaro-sim: " << file << " can't be written\n";
    return static_cast<bool>(out);
}

// The defaults here are the command line's defaults too: main binds its options to these fields,
// and an option that is not given leaves its field alone.
struct StageReportOptions {
    zintaro::sim::ProbeSettings probe;
    zintaro::sim::StageBounds bounds;
    // main replaces this with half the hardware threads before it parses the command line.
    int jobs = 1;
    int endless = 10;
    std::vector<std::string> only;  // world names; empty: every world
    // When set, it takes the place of the ladder, and `only` and `endless` have no effect.
    std::string combos;             // a world whose path tries every obstacle movement with every board
    std::string csvFile, plotFile;
};

// Every stage of the ladder, each in a worker process of its own: the
// perfect-throw rates by slot and by the moment of release, and whole
// matches of the scripted player against the bots.
int RunStageReport(const std::string& assets, const StageReportOptions& o) {
    using namespace zintaro::sim;
    std::vector<StageRef> stages;
    // The combos need one designed stage as their base, so no endless levels are listed for them.
    for (const StageRef& s : ListStages(o.combos.empty() ? o.endless : 0)) {
        if (!o.combos.empty()) {
            // The first stage of the named world is the base of all trials; the others are passed
            // over.
            if (s.worldName != o.combos || s.stage != 0) continue;
            // The order of a directory listing is not specified, so the order of the trials may
            // differ from one machine to another.
            for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(assets) / "obstacles")) {
                const std::string name = file.path().stem().string();
                auto data = engine::Resources::Load<ObstacleData>("obstacles/" + name);
                // Files in the folder that do not load as an obstacle are passed over without a
                // message.
                if (!data) continue;
                // An obstacle with 3 movements and 4 board animations would give 12 trials, each a
                // copy of the base stage with the three overrides filled in.
                for (const std::string& animation : data->AnimationNames())
                    for (auto board : World::BOARD_ANIMATIONS) {
                        StageRef trial = s;
                        trial.board = board;
                        trial.obstacle = name;
                        trial.obstacleAnimation = animation;
                        stages.push_back(trial);
                    }
            }
            // The base stage itself is not reported, only the trials made from it.
            continue;
        }
        if (o.only.empty() || std::find(o.only.begin(), o.only.end(), s.worldName) != o.only.end()) stages.push_back(s);
    }
    // Reached, for instance, when a world name given to --only or --combos matches none in the
    // ladder.
    if (stages.empty()) {
        std::cerr << "zintaro-sim: no stages to report\n";
        return 1;
    }
    std::vector<WorkerPool::Job> jobs;
    for (const StageRef& s : stages) {
        // The stage is captured by value because the loop's reference moves on; `assets` and `o`
        // outlive the run and can be referred to. The job runs in a child process, whose memory
        // the parent does not see, so the measure travels back as JSON text.
        jobs.push_back([&assets, &o, s] {
            ProbeSettings settings = o.probe;
            // With seed 1, stage 3 of world 2 gets 1000 + 20 + 3 = 1023, and the same pair in
            // endless mode 1523. The seed depends on the stage and not on its place in the list,
            // so --only does not change a stage's run. All combo trials share one seed, as they
            // share world and stage.
            settings.seed = o.probe.seed * 1000 + (s.endless ? 500 : 0) + s.world * 10 + s.stage;
            return ProbeStage(assets, s, settings).ToJson().dump();
        });
    }
    const auto start = std::chrono::steady_clock::now();
    // Called in the parent. The carriage return rewrites the same line, and standard error keeps
    // the progress out of a redirected report.
    auto progress = [&](size_t done, size_t total) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cerr << fmt::format("\rstages: {}/{} done, {:.0f} s", done, total, seconds) << std::flush;
    };
    std::cerr << fmt::format("stages: {} stages, {} perfect throws a slot and {} matches each, {} workers\n",
                             stages.size(), o.probe.throwsPerSlot, o.probe.matches, o.jobs);
    const auto answers = WorkerPool(o.jobs).Run(jobs, progress);
    std::cerr << "\n";
    std::vector<StageMeasure> results;
    // Answers come in the order of the jobs, and there is one job for each stage, so index i names
    // the same stage in both lists. One failed worker ends the run before any of the report is
    // printed.
    for (size_t i = 0; i < answers.size(); ++i) {
        if (!answers[i]) {
            std::cerr << "zintaro-sim: the worker for " << stages[i].Label() << " failed\n";
            return 1;
        }
        results.push_back(StageMeasure::FromJson(nlohmann::json::parse(*answers[i])));
    }
    // The shares need not add up to 1: 6, 3 and 1 are shown as 60%, 30% and 10%. main has already
    // refused a sum of 0, which would divide by zero here.
    const double total = o.probe.accuracy.Total();
    std::cout << fmt::format("Player: {:.0f}% perfect, {:.0f}% near miss, {:.0f}% wild, released {:.1f} to {:.1f} s after "
                             "arming; {} matches a stage; {} perfect throws a slot\n",
                             100 * o.probe.accuracy.perfect / total, 100 * o.probe.accuracy.nearMiss / total,
                             100 * o.probe.accuracy.wild / total, o.probe.release.min, o.probe.release.max,
                             o.probe.matches, o.probe.throwsPerSlot);
    WriteStageTable(std::cout, results, o.bounds);
    int flagged = 0;
    for (const StageMeasure& m : results) flagged += !StageFlags(m, o.bounds).empty();
    std::cout << fmt::format("{} of {} stages miss a bound\n", flagged, results.size());
    // Because of the &&, the plot is not tried when the CSV fails. Missed bounds are only
    // reported; the exit status tells whether the files were written.
    const bool written =
        WriteFile(o.csvFile, [&](std::ostream& out) { WriteStageCsv(out, results, o.bounds); }) &&
        WriteFile(o.plotFile, [&](std::ostream& out) {
            WriteStageSvg(out, results, o.bounds,
                          fmt::format("Stages ({:.0f}% perfect, {:.0f}% near, {:.0f}% wild)",
                                      100 * o.probe.accuracy.perfect / total, 100 * o.probe.accuracy.nearMiss / total,
                                      100 * o.probe.accuracy.wild / total));
        });
    return written ? 0 : 1;
}

// Passed by value to RunCareerReport, which changes its own copy of the custom settings.
struct CareerReportOptions {
    int careers = 30;
    std::vector<std::string> players;  // names in the budget; empty: the custom mix below
    zintaro::sim::CareerSettings custom;
    // Empty optional: not given on the command line, so a budget player keeps the cohorts that the
    // budget names for that player.
    std::optional<std::vector<std::string>> cohorts;  // default: the budget's
    int toLevel = 0;                                  // 0: each player's own (the budget's, else 50)
    int jobs = 1;
    bool check = false;
    std::string csvFile, plotFile;
};

// Careers of each player in each cohort, a worker process a career, then the
// report of each (player, cohort) with the budget's lines.
int RunCareerReport(const std::string& assets, CareerReportOptions o) {
    using namespace zintaro::sim;
    using zintaro::app::CareerBudget;
    // May be null. The custom mix can still be played then, but a player asked for by name cannot.
    auto budget = engine::Resources::Load<CareerBudget>(CareerBudget::RESOURCE);
    if (!budget) std::cerr << "zintaro-sim: no usable " << CareerBudget::RESOURCE << ".json: the report checks no budget\n";
    // The command line comes first, then the budget, then a fixed list in which "" stands for no
    // cohort. This list serves the custom mix; budget players bring their own.
    const std::vector<std::string> cohorts = o.cohorts ? *o.cohorts
                                             : budget          ? budget->cohorts
                                                               : std::vector<std::string>{"", "Difficulty1", "Difficulty2"};
    // One player in one cohort: the group labels the report, the settings drive the careers. Both
    // must carry the same cohort and accuracy.
    struct Plan {
        CareerGroup group;
        CareerSettings settings;
    };
    std::vector<Plan> plans;
    auto plan = [&](const std::string& name, CareerSettings settings, const std::vector<std::string>& playerCohorts) {
        // Cohorts from the command line replace those of every player; otherwise the list passed
        // in is used.
        for (const std::string& cohort : o.cohorts ? *o.cohorts : playerCohorts) {
            Plan p;
            // "none" is the spelling for the command line; from here on no cohort is the empty
            // string, in the group and in the settings alike.
            p.group.cohort = cohort == "none" ? "" : cohort;
            p.group.player = name;
            p.group.accuracy = settings.accuracy;
            p.settings = settings;
            p.settings.cohort = p.group.cohort;
            plans.push_back(std::move(p));
        }
    };
    if (o.players.empty()) {
        // Without --to-level the custom settings keep their own default.
        if (o.toLevel > 0) o.custom.toLevel = o.toLevel;
        plan("custom", o.custom, cohorts);
    }
    for (const std::string& name : o.players) {
        // A player found here implies a loaded budget, which is why the lines below use `budget`
        // without another test.
        const CareerBudget::Player* p = budget ? budget->Find(name) : nullptr;
        if (!p) {
            std::cerr << "zintaro-sim: the budget has no player \"" << name << "\"\n";
            return 1;
        }
        // Starting from the custom settings keeps --videos, --minutes and --seed in force for
        // budget players too. The budget then overwrites accuracy and release, so --perfect,
        // --near, --wild and --release do not reach them.
        CareerSettings settings = o.custom;
        settings.accuracy = {p->perfect, p->nearMiss, p->wild};
        settings.release = {budget->releaseMin, budget->releaseMax};
        // An explicit --to-level beats the budget's level for this player.
        settings.toLevel = o.toLevel > 0 ? o.toLevel : p->toLevel;
        plan(name, settings, budget->CohortsOf(*p));
    }
    // Jobs lie plan by plan, with all careers of one plan next to each other. Reading the answers
    // back relies on this layout, so change both loops together.
    std::vector<WorkerPool::Job> jobs;
    for (size_t g = 0; g < plans.size(); ++g)
        for (int c = 0; c < o.careers; ++c)
            jobs.push_back([&assets, &plans, g, c] {
                CareerSettings settings = plans[g].settings;
                // With seed 1, plan 2 and career 7 the seed is 100000 + 2000 + 7 = 102007. Seeds
                // stay distinct within a run up to 1000 careers a plan and 100 plans. The plan's
                // index is part of the seed, so listing players or cohorts in another order
                // changes their careers.
                settings.seed = settings.seed * 100000 + static_cast<int>(g) * 1000 + c;
                return PlayCareer(assets, settings).ToJson().dump();
            });
    const auto start = std::chrono::steady_clock::now();
    auto progress = [&](size_t done, size_t total) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cerr << fmt::format("\rcareer: {}/{} careers done, {:.0f} s", done, total, seconds) << std::flush;
    };
    std::cerr << fmt::format("career: {} players and cohorts x {} careers, {} workers\n", plans.size(), o.careers, o.jobs);
    const auto answers = WorkerPool(o.jobs).Run(jobs, progress);
    std::cerr << "\n";
    std::vector<CareerReport> reports;
    for (size_t g = 0; g < plans.size(); ++g) {
        CareerGroup group = plans[g].group;
        for (int c = 0; c < o.careers; ++c) {
            // The inverse of the job layout: with 30 careers a plan, career 5 of plan 2 is answer
            // 2 * 30 + 5 = 65.
            const auto& answer = answers[g * static_cast<size_t>(o.careers) + static_cast<size_t>(c)];
            if (!answer) {
                std::cerr << "zintaro-sim: the worker of a career failed\n";
                return 1;
            }
            group.careers.push_back(CareerLog::FromJson(nlohmann::json::parse(*answer)));
        }
        // The pointer is null when no budget was loaded.
        reports.push_back(CareerReport::Build(std::move(group), budget.get()));
    }
    int missed = 0, lines = 0;
    for (const CareerReport& r : reports) {
        WriteCareerTable(std::cout, r);
        std::cout << "\n";
        for (const BudgetLine& l : r.lines) {
            ++lines;
            // Counts each figure outside its budget, also where its interval still reaches inside;
            // `clear` plays no part in the total or in the exit status.
            missed += l.missed;
        }
    }
    if (budget) std::cout << fmt::format("{} of {} budget lines missed\n", missed, lines);
    const bool written =
        WriteFile(o.csvFile, [&](std::ostream& out) { WriteCareerCsv(out, reports); }) &&
        WriteFile(o.plotFile, [&](std::ostream& out) { WriteCareerSvg(out, reports, "Careers: win rate and match length by level"); });
    // A file that could not be written gives status 1 even when budget lines were missed, so 3
    // means that the report is complete.
    if (!written) return 1;
    return o.check && missed > 0 ? 3 : 0;
}

}  // namespace

// Declares all options, then runs one of three modes: careers, stages, or, without a subcommand,
// the difficulty levels. Every mode checks its shares, quietens the log and sets the resource root
// before it loads anything. The first two hand their runs to worker processes, while the levels
// are played in this process one after another.
int main(int argc, char** argv) {
    CLI::App cli{"zintaro-sim: headless matches for game designers"};
    int matches = 40;
    zintaro::sim::Accuracy accuracy;
    std::vector<int> tables{1, 2};
    int seed = 1;
    std::string assets, csvFile, plotFile;
    cli.add_option("--matches,-n", matches, "Matches per difficulty level and table, over the designed stages of the normal worlds in turn")
        ->check(CLI::PositiveNumber);
    // The checks here look at one share at a time; that the three do not add up to 0 can be tested
    // only after parsing.
    cli.add_option("--perfect", accuracy.perfect, "Share of perfect throws")->check(CLI::NonNegativeNumber);
    cli.add_option("--near", accuracy.nearMiss, "Share of near misses (half to each side)")->check(CLI::NonNegativeNumber);
    cli.add_option("--wild", accuracy.wild, "Share of wild throws")->check(CLI::NonNegativeNumber);
    cli.add_option("--tables", tables, "Difficulty tables to study (1, 2)")->check(CLI::Range(1, 2))->delimiter(',');
    cli.add_option("--seed", seed, "Seed of the runs");
    cli.add_option("--assets", assets, "The game's data folder")->check(CLI::ExistingDirectory);
    cli.add_option("--csv", csvFile, "Also write the results as CSV to this file");
    cli.add_option("--plot", plotFile, "Draw the win rate against the difficulty level into this SVG file");

    StageReportOptions stage;
    // hardware_concurrency may return 0 when the count is unknown, and one core halves to 0; the
    // max turns both into 1 worker. Eight threads give 4.
    stage.jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
    // The parser fills a list of two numbers, so the range is kept here, starting from the
    // defaults, and copied back into the settings once it has been checked.
    std::vector<float> release{stage.probe.release.min, stage.probe.release.max};
    CLI::App* stages = cli.add_subcommand(
        "stages", "Report every designed and generated stage of every world and the first levels of endless mode");
    stages->add_option("--throws", stage.probe.throwsPerSlot, "Perfect throws from each slot of a stage")
        ->check(CLI::PositiveNumber);
    stages->add_option("--matches,-n", stage.probe.matches, "Matches a stage")->check(CLI::NonNegativeNumber);
    stages->add_option("--perfect", stage.probe.accuracy.perfect, "Share of perfect throws in the matches")
        ->check(CLI::NonNegativeNumber);
    stages->add_option("--near", stage.probe.accuracy.nearMiss, "Share of near misses")->check(CLI::NonNegativeNumber);
    stages->add_option("--wild", stage.probe.accuracy.wild, "Share of wild throws")->check(CLI::NonNegativeNumber);
    stages->add_option("--release", release, "Seconds from arming to the swipe in the matches, drawn from MIN,MAX")
        ->delimiter(',')
        ->expected(2);
    stages->add_option("--budget", stage.bounds.medianSeconds, "Median match length a stage may take, seconds");
    stages->add_option("--endless", stage.endless, "Levels of endless mode to report after the last world")
        ->check(CLI::NonNegativeNumber);
    stages->add_option("--only", stage.only, "Only these worlds, by name")->delimiter(',');
    stages->add_option("--combos", stage.combos,
                       "Instead of the ladder: every movement of every obstacle with every board, on this world's path");
    stages->add_option("--jobs,-j", stage.jobs, "Worker processes (default: half the cores)")->check(CLI::PositiveNumber);
    stages->add_option("--seed", stage.probe.seed, "Seed of the runs");
    stages->add_option("--cohort", stage.probe.cohort, "Experiment cohort of the runs (default: none)");
    // Bound to the same variable as the main option, so the folder can be given before or after
    // the subcommand.
    stages->add_option("--assets", assets, "The game's data folder")->check(CLI::ExistingDirectory);
    stages->add_option("--csv", stage.csvFile, "Also write the report as CSV to this file");
    stages->add_option("--plot", stage.plotFile, "Draw a row of small charts per world into this SVG file");

    CareerReportOptions career;
    // Copied before parsing, so this is the default alone; a --jobs given to `stages` does not
    // reach the careers.
    career.jobs = stage.jobs;
    std::vector<float> careerRelease{career.custom.release.min, career.custom.release.max};
    std::vector<std::string> careerCohorts;
    CLI::App* careers = cli.add_subcommand(
        "career", "Careers of new players through the levels, result screens and popups, checked against the budget");
    careers->add_option("--careers,-n", career.careers, "Careers a player and cohort")->check(CLI::PositiveNumber);
    careers->add_option("--player", career.players,
                        "Players of the budget (data/balance/CareerBudget.json) by name, or \"all\"; without: the mix below")
        ->delimiter(',');
    careers->add_option("--perfect", career.custom.accuracy.perfect, "Share of perfect throws")->check(CLI::NonNegativeNumber);
    careers->add_option("--near", career.custom.accuracy.nearMiss, "Share of near misses")->check(CLI::NonNegativeNumber);
    careers->add_option("--wild", career.custom.accuracy.wild, "Share of wild throws")->check(CLI::NonNegativeNumber);
    careers->add_option("--release", careerRelease, "Seconds from arming to the swipe, drawn from MIN,MAX")
        ->delimiter(',')
        ->expected(2);
    careers->add_option("--videos", career.custom.videoRate, "Share of rewarded-video offers watched (default 0)")
        ->check(CLI::Range(0.0, 1.0));
    // Must be positive, which leaves 0 free to mean "not given".
    careers->add_option("--to-level", career.toLevel, "Play until this level is won (default: the player's, else 50)")
        ->check(CLI::PositiveNumber);
    careers->add_option("--minutes", career.custom.minutes, "Or stop after this much play time")->check(CLI::NonNegativeNumber);
    careers->add_option("--cohorts", careerCohorts, "Cohorts (\"none\" for no cohort; default: the budget's)")->delimiter(',');
    careers->add_option("--jobs,-j", career.jobs, "Worker processes (default: half the cores)")->check(CLI::PositiveNumber);
    careers->add_option("--seed", career.custom.seed, "Seed of the runs");
    careers->add_option("--assets", assets, "The game's data folder")->check(CLI::ExistingDirectory);
    careers->add_option("--csv", career.csvFile, "Also write the report as CSV to this file");
    careers->add_option("--plot", career.plotFile, "Draw win rate and match length by level into this SVG file");
    careers->add_flag("--check", career.check, "Exit with status 3 when a budget line is missed");
    // A status from the parser ends the program here, before any data is touched.
    if (auto code = zintaro::app::ParseCommandLine(cli, argc, argv, "zintaro-sim")) return *code;
    // A subcommand converts to true when it was on the command line.
    if (*careers) {
        // Indexing both elements relies on expected(2) above and on the two defaults.
        if (careerRelease[0] > careerRelease[1] || careerRelease[0] < 0.0f) {
            std::cerr << "zintaro-sim: --release takes MIN,MAX with 0 <= MIN <= MAX\n";
            return 1;
        }
        // Tested for the custom mix alone, since named players bring their shares from the budget.
        if (career.players.empty() && career.custom.accuracy.Total() <= 0.0) {
            std::cerr << "zintaro-sim: the shares of perfect, near-miss and wild throws add up to nothing\n";
            return 1;
        }
        career.custom.release = {careerRelease[0], careerRelease[1]};
        // Left unset when no cohorts were given, so that the budget's choice applies.
        if (!careerCohorts.empty()) career.cohorts = careerCohorts;
        // One step above Error, so that even the game's errors stay off the console.
        engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
        assets = zintaro::app::ResolveAssetsDir(assets);
        // The root must be set before the first Load, which comes just below for "all" and
        // otherwise in RunCareerReport.
        engine::Resources::SetRoot(assets);
        // "all" is special only as the sole name; beside other names it is looked up as a player
        // like them.
        if (career.players.size() == 1 && career.players[0] == "all") {
            career.players.clear();
            if (auto budget = engine::Resources::Load<zintaro::app::CareerBudget>(zintaro::app::CareerBudget::RESOURCE))
                for (const auto& p : budget->players) career.players.push_back(p.name);
        }
        return RunCareerReport(assets, career);
    }
    if (*stages) {
        if (release[0] > release[1] || release[0] < 0.0f) {
            std::cerr << "zintaro-sim: --release takes MIN,MAX with 0 <= MIN <= MAX\n";
            return 1;
        }
        // Stages are played with this mix whatever else is chosen, so the sum is tested without a
        // condition, unlike for careers.
        if (stage.probe.accuracy.Total() <= 0.0) {
            std::cerr << "zintaro-sim: the shares of perfect, near-miss and wild throws add up to nothing\n";
            return 1;
        }
        stage.probe.release = {release[0], release[1]};
        engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
        assets = zintaro::app::ResolveAssetsDir(assets);
        engine::Resources::SetRoot(assets);
        return RunStageReport(assets, stage);
    }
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
        // Loaded here to learn how many levels the table has, one for each success chance, and to
        // stop before playing a table that does not load.
        auto settings = engine::Resources::Load<DifficultySettings>("Difficulty/Difficulty" + std::to_string(table));
        if (!settings) {
            std::cerr << "zintaro-sim: the table Difficulty/Difficulty" << table << " can't be used\n";
            return 1;
        }
        for (int level = 0; level < static_cast<int>(settings->successChances.size()); ++level) {
            std::cerr << fmt::format("table {} level {}: {} matches...\n", table, level, matches);
            // The seed varies with table and level: with seed 1, level 3 gets 1004 in table 1 and
            // 2004 in table 2. The tables keep apart as long as they have at most 1000 levels.
            results.push_back(PlayLevel(assets, table, level, matches, accuracy, seed + 1000 * table + level));
        }
    }

    const double total = accuracy.perfect + accuracy.nearMiss + accuracy.wild;
    std::cout << fmt::format("Player: {:.0f}% perfect, {:.0f}% near miss, {:.0f}% wild; {} matches a level\n",
                             100 * accuracy.perfect / total, 100 * accuracy.nearMiss / total, 100 * accuracy.wild / total,
                             matches);
    zintaro::sim::WriteTable(std::cout, results);
    std::cout << "\n";
    // The CSV goes to standard output as well, after the table; --csv adds a copy in a file.
    zintaro::sim::WriteCsv(std::cout, results);
    // The results are already printed by now, so a file that can't be opened costs no matches,
    // only the file and a status of 1.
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
