// Cost of one PlayerPrefs write that goes straight through to the SQLite file
// (the target is below 200 us a write) and of one read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temporary folder, removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "zintaro-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _dir = pattern;
        _ok = !_dir.empty() && engine::PlayerPrefs::Open(_dir / "prefs.db");
    }
    ~TempStore() {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        if (!_dir.empty()) fs::remove_all(_dir, ec);
    }
    bool ok() const { return _ok; }

private:
    fs::path _dir;
    bool _ok = false;
};

void BM_SetIntWriteThrough(benchmark::State& state) {
    TempStore store;
    if (!store.ok()) {
        state.SkipWithError("cannot open a store file");
        return;
    }
    // A realistic file: the keys a played-in save holds.
    for (int i = 0; i < 200; ++i) engine::PlayerPrefs::SetInt("PlayerInventory.Item" + std::to_string(i), 1);
    int gems = 0;
    for (auto _ : state) engine::PlayerPrefs::SetInt("PlayerGems", ++gems);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntWriteThrough)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    TempStore store;
    if (!store.ok()) {
        state.SkipWithError("cannot open a store file");
        return;
    }
    for (int i = 0; i < 200; ++i) engine::PlayerPrefs::SetInt("PlayerInventory.Item" + std::to_string(i), 1);
    engine::PlayerPrefs::SetInt("PlayerGems", 1250);
    for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("PlayerGems"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
