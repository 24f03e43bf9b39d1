// The headless game playing whole matches: one iteration is one match, from
// its set-up to its winner, with a scripted human who throws perfectly and
// bots throwing on their own. "sim_seconds_per_wall_second" is how many
// seconds of game time pass in one second of wall-clock time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/automation/AutomationScript.h"
#include "engine/core/Log.h"
#include "game/match/GameManager.h"
#include "app/host/HeadlessGame.h"

namespace {

using Korvane::Zintaro::GameManager;
using Korvane::Zintaro::HeadlessGame;

void BM_HeadlessMatch(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    std::string script;
    for (int i = 0; i < 20000; ++i) script += R"({"until": "armed", "throw": "perfect"})" "\n";
    std::vector<std::string> errors;
    HeadlessGame::Options options;
    options.assetsDir = ZINTARO_TEST_DATA_DIR;
    options.seed = 3;
    options.keepEvents = false;
    options.script = engine::AutomationScript::Parse(script, errors);
    HeadlessGame game(std::move(options));
    int finished = 0;
    game.OnEvent([&](const nlohmann::json& e) {
        if (e["event"] == "onGameFinished") ++finished;
    });
    game.RunFor(0.1);  // start-up: the scenes are built

    double simulated = 0.0, wall = 0.0;
    long frames = 0;
    for (auto _ : state) {
        const int before = finished;
        const double start = game.time();
        const long startFrames = game.frames();
        const auto t0 = std::chrono::steady_clock::now();
        game.RunUntil([&] { return finished > before; }, 600.0);
        const auto t1 = std::chrono::steady_clock::now();
        simulated += game.time() - start;
        frames += game.frames() - startFrames;
        wall += std::chrono::duration<double>(t1 - t0).count();
        state.PauseTiming();
        GameManager::Instance()->CancelGame();  // the result screen closes the match
        state.ResumeTiming();
    }
    state.counters["sim_seconds_per_match"] = benchmark::Counter(simulated / static_cast<double>(state.iterations()));
    state.counters["sim_seconds_per_wall_second"] = benchmark::Counter(wall > 0 ? simulated / wall : 0.0);
    state.counters["us_per_frame"] = benchmark::Counter(frames ? wall * 1e6 / static_cast<double>(frames) : 0.0);
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
