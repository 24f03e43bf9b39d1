#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/AutomationScript.h"

namespace engine {
class AutomationDriver;
class World;
struct Recording;
}  // namespace engine

namespace zintaro::host {
class GameHost;
}

namespace Korvane::Zintaro {

// The real game without a window, sound or GPU, on simulated frames: the
// game's host assembled headless, started at the start-up scene, with an
// optional automation script and the event lines kept for a look. Tests, the
// designers' simulation tool and the benchmarks play the game through it.
// One at a time.
class HeadlessGame {
public:
    struct Options {
        std::filesystem::path assetsDir;   // the game's data/ folder
        std::filesystem::path prefsFile;   // the save file; empty: a fresh in-memory store
        // The player's data directory (the analytics file, and the save file
        // when prefsFile is empty); empty: no files.
        std::filesystem::path dataDir;
        bool offline = true;               // false: the country lookup asks geoEndpoint
        std::string geoEndpoint;           // empty: the host's default
        int seed = 1;                      // of the shared random generator
        std::string cohort;                // experiment cohort (empty: none)
        std::optional<std::vector<engine::ScriptLine>> script;
        bool keepEvents = true;            // keep every event line for events()
        std::filesystem::path recordFile;  // write a recording of the run
        std::shared_ptr<const engine::Recording> replay;  // play this recording back
        float frameSeconds = 1.0f / 60.0f;
    };

    explicit HeadlessGame(Options options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void Frame();
    // Runs frames until `done` holds, the game quits or `maxSeconds` of real
    // time pass (the game clock's too, unless paused); true when `done` held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    // Runs frames for `gameSeconds` of the game clock: not while paused.
    void RunFor(double gameSeconds);

    double time() const;
    long frames() const { return frames_; }
    engine::World& world();
    engine::AutomationDriver* driver();
    zintaro::host::GameHost& host();
    bool quit() const;

    // The event lines recorded since the game was made, in order.
    const std::vector<nlohmann::json>& events() const { return events_; }
    // How many events of this name (with the field equal to the value, when given).
    int Count(std::string_view event, std::string_view field = {}, std::string_view value = {}) const;
    // Called with each event as it is recorded.
    void OnEvent(std::function<void(const nlohmann::json&)> listener) { listener_ = std::move(listener); }

private:
    Options options_;
    std::unique_ptr<zintaro::host::GameHost> host_;
    std::vector<nlohmann::json> events_;
    std::function<void(const nlohmann::json&)> listener_;
    int eventListener_ = 0;
    long frames_ = 0;
};

}  // namespace Korvane::Zintaro
