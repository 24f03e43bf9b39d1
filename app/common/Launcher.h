#pragma once
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace zintaro::app {

// How one run of the game is set up, from the command line.
struct LaunchOptions {
    bool headless = false;
    bool fixedStep = false;      // windowed too: every frame is 1/60 s of game time, however long it takes
    long frames = -1;            // stop after this many frames; -1 = until the game quits
    std::string dataDir;         // the player's data: save file, reminders, analytics, screenshots
    std::string assetsDir;       // the game's data/ folder
    std::string logFile;         // empty: $XDG_STATE_HOME/zintaro/zintaro.log
    bool fullscreen = false;
    bool sizeGiven = false;      // --size given: the stored window place is not used
    int width = 540;
    int height = 960;
    std::string screenshot;      // write the last frame as a PNG, then exit
    std::string script;          // automation script (JSON lines)
    std::string events;          // event log output (JSON lines)
    std::string record;          // write a recording of the run here
    std::string replay;          // play this recording back
    std::string cohort;          // experiment cohort, kept in the store
    std::optional<int> seed;     // seed of the shared random generator
    bool offline = false;        // no network requests
    std::string geoEndpoint = "http://ip-api.com";
    bool verbose = false;
    std::string uiDemo;          // "widgets", "video" or "consent": a demo scene instead of the game
    bool uiDemoGiven = false;
};

// The logs of this many runs are kept: zintaro.log and zintaro.log.1 to .4.
inline constexpr int kLogRunsKept = 5;

// --frames at most: a week of frames at 60 per second.
inline constexpr long kMaxFrames = 7L * 24 * 3600 * 60;

// Adds the options every executable shares to `cli`.
void AddLaunchOptions(CLI::App& cli, LaunchOptions& options);

// Where the player's data lives when --data-dir is not given: $XDG_DATA_HOME/zintaro
// or ~/.local/share/zintaro.
std::string DefaultDataDir();
std::string DefaultLogFile();
// --assets, else the source tree's data/ when present, else the installed data.
std::string ResolveAssetsDir(const std::string& requested);

// Runs the game as the options say; returns the process exit code.
int RunGame(const LaunchOptions& options);

const char* Version();

}  // namespace zintaro::app
