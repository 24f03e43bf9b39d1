// Cost of starting a league with a target of 100,000 trophies: building its
// global ranking (about 10,500 rows) and cutting the eleven rows around the
// player (the target is below 2 ms for both).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/progression/DataProvider.h"
#include "game/progression/LeagueManager.h"
#include "game/progression/RandomPlayerName.h"

namespace {

using namespace Korvane::Zintaro;

std::shared_ptr<LeagueDataScriptable> BigLeague(const LeagueDataScriptable& shipped) {
    auto data = std::make_shared<LeagueDataScriptable>(shipped);
    data->data = {data->data.front()};
    data->data.front().trophiesToWin = 100000;
    return data;
}

// trophies: the player's stored trophies (0 walks the whole ranking to its last row).
void BM_InitializeAndUpdateLeague(benchmark::State& state) {
    engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    engine::Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    RandomPlayerName::names();  // the table is read once per run, not per league
    const auto shipped = LeagueDataScriptable::Load();
    if (!shipped) {
        state.SkipWithError("the league data did not load");
        return;
    }
    Data::DataProvider::SetPlayerTrophies(static_cast<int>(state.range(0)));
    engine::World world;
    LeagueManager* manager = nullptr;
    {
        engine::World::ConstructionScope scope(world);
        manager = engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>();
        manager->leagueDataScriptable = BigLeague(*shipped);
    }
    for (auto _ : state) {
        manager->InitializeCurrentLeague();
        manager->UpdateCurrentLeagueLeaderboard();
        benchmark::DoNotOptimize(manager->CurrentLeagueLeaderboard.data());
    }
    state.counters["rows"] = static_cast<double>(manager->GlobalLeaderboard().size());
    world.Clear();
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_InitializeAndUpdateLeague)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
