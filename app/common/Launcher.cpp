/*
 * Defines the game's launch options and carries out one run with them. AddLaunchOptions binds the
 * options to a LaunchOptions that the parser fills; RunGame then sets up the log, the recording,
 * the data folder and the host, in that order, and RunFrames drives the host frame by frame. The
 * log comes first so that later steps can report to it, and the recording comes before the data
 * folder because a replay may need a temporary one. The outcome of each stage is folded into a
 * single exit code.
 */
#include "app/common/Launcher.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "app/host/GameHost.h"
#include "app/common/UiDemo.h"
#include "engine/automation/AutomationScript.h"
#include "engine/automation/EventLog.h"
#include "engine/automation/Recording.h"
#include "engine/core/Runtime.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/core/OwnerOnlyFiles.h"
#include "engine/core/Time.h"

namespace fs = std::filesystem;
using engine::Log;

namespace zintaro::app {

const char* Version() { return ZINTARO_VERSION; }

namespace {
// A recording of a week of play stays well under this.
constexpr std::uintmax_t kMaxRecordingBytes = 512ull << 20;
}  // namespace

namespace {

// A whole decimal number in [low, high], nothing before or after it.
std::optional<long> WholeNumber(std::string_view text, long low, long high) {
    // from_chars takes no leading space or plus sign and reports overflow as an error. It stops at
    // the first character that isn't a digit, so "12x" is caught by comparing `end` with the end
    // of the text. A negative number does parse and is left to the range test.
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// An input file the game reads whole: a regular file within `maxBytes`.
CLI::Validator InputFile(std::uintmax_t maxBytes) {
    // CLI11 takes an empty result as a pass and other text as the error message. When the size
    // can't be read, file_size gives the largest uintmax_t, so the file is refused as too large.
    return CLI::Validator(
        [maxBytes](std::string& path) -> std::string {
            std::error_code ec;
            if (!fs::is_regular_file(path, ec)) return "not a regular file: " + path;
            if (fs::file_size(path, ec) > maxBytes) return path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return {};
        },
        "FILE");
}

// An output file: a new name, a regular file or a device such as /dev/stdout;
// never a folder or a pipe that could block the run.
CLI::Validator OutputFile() {
    return CLI::Validator(
        [](std::string& path) -> std::string {
            std::error_code ec;
            // A status that can't be read passes too; whether the file can be written then shows
            // when it is opened.
            const auto type = fs::status(path, ec).type();
            if (ec || type == fs::file_type::not_found || type == fs::file_type::regular ||
                type == fs::file_type::character)
                return {};
            return "not a file that can be written: " + path;
        },
        "FILE");
}

}  // namespace

// The options and their callbacks hold references into `o`, so it must outlive the parsing.
void AddLaunchOptions(CLI::App& cli, LaunchOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window, sound or GPU (simulated 1/60 s frames)");
    cli.add_option_function<std::string>(
        "--frames",
        [&o](const std::string& s) {
            // The lowest count is 1, which keeps negative values free to mean "no limit" in
            // RunFrames. ValidationError is a ParseError, so ParseCommandLine prints it like any
            // other usage error.
            const auto n = WholeNumber(s, 1, kMaxFrames);
            if (!n) throw CLI::ValidationError("--frames", "expected a whole number from 1 to " + std::to_string(kMaxFrames));
            o.frames = *n;
        },
        "Stop after this many frames");
    cli.add_option("--data-dir", o.dataDir, "The player's data directory (save file, reminders, screenshots)");
    cli.add_option("--assets", o.assetsDir, "The game's data folder")->check(CLI::ExistingDirectory);
    cli.add_option("--log-file", o.logFile, "Write the log here too")->check(OutputFile());
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    cli.add_option_function<std::string>(
           "--size",
           [&o](const std::string& s) {
               // For "540x960" the separator is at 3, giving "540" and "960". Without a separator
               // both sides are empty and refused; "540x960x2" fails too, because the height text
               // is then "960x2".
               const size_t x = s.find_first_of("xX");
               const auto w = x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(s).substr(0, x), 64, 16384);
               const auto h = x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(s).substr(x + 1), 64, 16384);
               if (!w || !h) throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT of 64 to 16384 each, e.g. 540x960");
               o.sizeGiven = true;
               o.width = static_cast<int>(*w);
               o.height = static_cast<int>(*h);
           },
           "Window size as WIDTHxHEIGHT (default 540x960)");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame (see --frames) as a PNG and exit");
    cli.add_flag("--fixed-step", o.fixedStep,
                 "Frames of 1/60 s of game time in a window too, so that --frames N shows the game at N/60 s");
    cli.add_option("--script", o.script, "Automation script of timed input (JSON lines)")
        ->check(InputFile(engine::AutomationScript::kMaxBytes));
    cli.add_option("--events", o.events, "Write the game's events here (JSON lines)")->check(OutputFile());
    cli.add_option("--cohort", o.cohort, "Experiment cohort of this player (kept in the save file)");
    cli.add_option("--seed", o.seed, "Seed of the random generator (default: the clock)");
    auto* record = cli.add_option("--record", o.record, "Record the run's input here, to be played back with --replay")
                       ->check(OutputFile());
    auto* replay = cli.add_option("--replay", o.replay, "Play back a recording made with --record")
                       ->check(InputFile(kMaxRecordingBytes));
    // CLI11 makes the exclusion hold both ways, whichever of the two is typed first.
    replay->excludes(record);
    // The lookup gives null for a name not yet registered, and the exclusion would then be skipped
    // silently. These options must therefore be added above this loop.
    for (const char* given : {"--script", "--seed", "--cohort", "--size", "--fullscreen"})
        if (auto* other = cli.get_option_no_throw(given)) replay->excludes(other);
    cli.add_flag("--offline", o.offline, "Make no network requests");
    cli.add_option("--geo-endpoint", o.geoEndpoint, "Base URL of the IP-geolocation service (its /json is asked)");
    cli.add_flag("-v,--verbose", o.verbose, "Log debug lines too (scene loads, screen switches, the store, the window)");
    cli.add_option_function<std::string>(
           "--ui-demo",
           [&o](const std::string& v) {
               // The option may come without a value, which arrives as an empty string. The flag
               // tells that case from the option not being given at all; RunFrames then picks the
               // widgets.
               o.uiDemoGiven = true;
               o.uiDemo = v;
           },
           "Show a demo instead of the game: widgets (default), video or consent")
        ->expected(0, 1)
        ->check(CLI::IsMember({"", "widgets", "video", "consent"}));
}

namespace {

// The fresh data folder of a replay, holding a copy of the recording's
// start-up save; removed with everything the replay wrote there.
struct ReplayFolder {
    fs::path path;

    bool Make(const fs::path& recording, const std::string& storeFile, std::string& error) {
        const fs::path save = recording.parent_path() / storeFile;
        std::error_code ec;
        if (!fs::is_regular_file(save, ec)) {
            error = fmt::format("its save {} is missing (it is kept beside the recording)", save.string());
            return false;
        }
        std::string name = (fs::temp_directory_path(ec) / "zintaro-replay-XXXXXX").string();
        // mkdtemp replaces the six X's in place with a unique ending and makes the folder for its
        // owner alone, so `name` holds the real path only after this call.
        if (!::mkdtemp(name.data())) {
            error = fmt::format("no folder can be made for it: {}", std::strerror(errno));
            return false;
        }
        // Set only once the folder exists, as the destructor deletes whatever `path` names.
        // Setting it before the copy means that a failed copy still gets its folder removed.
        path = name;
        fs::copy_file(save, path / "prefs.sqlite", ec);
        if (ec) {
            error = fmt::format("its save {} can't be copied: {}", save.string(), ec.message());
            return false;
        }
        return true;
    }
    ~ReplayFolder() {
        // Errors are dropped here because a destructor must not throw; an empty path means that no
        // folder was made.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

// A variable that is set but empty counts as unset.
static std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

static std::string Home() { return EnvOr("HOME", "/tmp"); }

// With XDG_DATA_HOME unset and HOME at /home/me this gives /home/me/.local/share/zintaro.
std::string DefaultDataDir() {
    return (fs::path(EnvOr("XDG_DATA_HOME", Home() + "/.local/share")) / "zintaro").string();
}

std::string DefaultLogFile() {
    return (fs::path(EnvOr("XDG_STATE_HOME", Home() + "/.local/state")) / "zintaro" / "zintaro.log").string();
}

// Tries the requested folder, the one beside the binary, the source tree's and last the built-in
// install path. The first and the last are returned without a check that they exist, so the caller
// can still get a path that isn't there.
std::string ResolveAssetsDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    std::error_code ec;
    // An installed game finds its data next to its own binary (bin/../share/zintaro/data),
    // wherever the prefix it was installed to.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /usr/bin/zintaro the two parent steps lead to /usr, and so to
        // /usr/share/zintaro/data.
        const fs::path installed = self.parent_path().parent_path() / "share" / "zintaro" / "data";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    if (fs::is_directory(ZINTARO_SOURCE_DATA_DIR, ec)) return ZINTARO_SOURCE_DATA_DIR;
    return ZINTARO_INSTALL_DATA_DIR;
}

// A paused playback in a window waits here, hearing its keys, until it runs
// on or steps a frame; false when the window closed meanwhile.
static bool PlaybackMayRun(host::GameHost& game, engine::InputReplayer& replay) {
    // A reference, not a copy: the loop below must see the changes made to the controls while the
    // window is pumped.
    engine::InputReplayer::Controls& c = replay.controls();
    while (c.paused && c.stepFrames == 0) {
        game.PumpWindow();
        if (engine::Application::quitRequested()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Each frame let through uses up one step, so a paused playback with 2 steps runs two frames
    // and then waits here again.
    if (c.stepFrames > 0) --c.stepFrames;
    return true;
}

// Runs the frames of the game until it quits, or for --frames.
static void RunFrames(host::GameHost& game, const LaunchOptions& options,
                      std::chrono::steady_clock::time_point started) {
    constexpr int kUiDemoScene = 99;
    // Registered before Start, which may be asked to open this very scene.
    RegisterUiDemoScene(game.world(), kUiDemoScene, options.uiDemo.empty() ? "widgets" : options.uiDemo);
    if (options.uiDemoGiven) game.Start(kUiDemoScene);
    else game.Start();

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool firstFrameLogged = false;
    engine::InputReplayer* replay = game.replayer();
    const bool windowed = !options.headless;
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (replay && replay->finished()) break;
        if (replay && windowed && !PlaybackMayRun(game, *replay)) break;
        const bool lastFrame = options.frames >= 0 && frame == options.frames - 1;
        // Asked for before the frame runs, so that the last frame is the one captured.
        if (lastFrame && !options.screenshot.empty()) game.RequestScreenshot(options.screenshot);
        float dt = 1.0f / 60.0f;
        // Used only for the wait at the end of the loop; the host is still given `dt`.
        const float recordedDt = replay ? replay->NextDelta() : 0.0f;
        const auto frameStart = clock::now();
        if (windowed && !options.fixedStep) {
            // Measured from one frame start to the next, so it includes the wait of the previous
            // frame. The first frame has no previous one to measure from and takes 1/60 s instead.
            // Headless and fixed-step runs keep 1/60 s throughout, whatever the clock says.
            dt = std::chrono::duration<float>(frameStart - last).count();
            last = frameStart;
            if (frame == 0) dt = 1.0f / 60.0f;
        }
        game.Frame(dt);
        if (!firstFrameLogged) {
            firstFrameLogged = true;
            Log::Info("First frame after {} ms", std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      clock::now() - started).count());
        }
        if (engine::Application::quitRequested()) break;
        if (replay && windowed) {
            // A playback keeps the recorded pace, times its speed (0: as fast as it can).
            const float speed = replay->controls().speed;
            // A recorded frame of 20 ms at speed 2 ends 10 ms after its start. The test also keeps
            // a speed of 0 out of the division.
            if (speed > 0) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(recordedDt / speed));
        } else if (windowed && !options.fixedStep && engine::Time::targetFrameRate > 0) {
            // Counted from the start of the frame, so its own work is part of the period: at 50
            // frames a second, a frame that took 12 ms waits 8 more. One that overran its 20 ms
            // doesn't wait.
            const auto target = last + std::chrono::duration<double>(1.0 / engine::Time::targetFrameRate);
            std::this_thread::sleep_until(target);
        }
    }
}

// Returns 1 when the recording, the script, the host or the game's data fails, and 2 when the
// event log can't be opened or an output couldn't be written. A nonzero code from the game itself
// is passed on. The first failure decides, as later checks look only while the code is still 0.
int RunGame(const LaunchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    if (options.verbose) {
        Log::SetConsoleLevel(engine::LogLevel::Debug);
        Log::SetFileLevel(engine::LogLevel::Debug);
    }

    const std::string logFile = options.logFile.empty() ? DefaultLogFile() : options.logFile;
    std::error_code ec;
    engine::OwnerOnlyFiles::CreateDirectories(fs::path(logFile).parent_path(), ec);
    // Earlier logs must be moved before the new file is opened under the same name. One fewer is
    // kept because this run's log takes up a place too.
    const bool rotated = Log::RotateFiles(logFile, kLogRunsKept - 1);
    const bool logOpen = Log::OpenFile(logFile);
    if (!logOpen) Log::Warning("The log file {} can't be opened; logging to the console only", logFile);
    else if (!rotated) Log::Warning("The earlier logs beside {} could not all be moved on", logFile);
    // The sound library's own log goes beside the game's, not to the terminal
    // (unless the user chose a file for it).
    if (logOpen && !ec) setenv("ALSOFT_LOGFILE", (fs::path(logFile).parent_path() / "openal.log").c_str(), 0);

    // A replay starts from its recording's save, in a folder of its own unless
    // --data-dir names one holding the same save: the player's is never touched.
    std::shared_ptr<const engine::Recording> recording;
    // Declared outside the block that holds the host, so the folder is deleted only after the host
    // is gone, and on the early returns as well.
    ReplayFolder replayFolder;
    if (!options.replay.empty()) {
        std::string error;
        auto loaded = engine::Recording::Load(options.replay, &error);
        if (!loaded) {
            Log::Error("The recording can't be played: {}", error);
            return 1;
        }
        recording = std::make_shared<const engine::Recording>(std::move(*loaded));
        // With --data-dir given no copy is made: `path` stays empty and the choice below falls to
        // the user's folder.
        if (options.dataDir.empty() && !replayFolder.Make(options.replay, recording->header.storeFile, error)) {
            Log::Error("The recording can't be played: {}", error);
            return 1;
        }
    }
    // A data folder that can't be made (a home that can't be written): the
    // game plays from memory, and says so on screen.
    std::string dataDir = !replayFolder.path.empty() ? replayFolder.path.string()
                          : options.dataDir.empty() ? DefaultDataDir()
                                                    : options.dataDir;
    engine::OwnerOnlyFiles::CreateDirectories(dataDir, ec);
    const bool progressUnsaved = static_cast<bool>(ec);
    if (progressUnsaved) {
        Log::Warning("The data directory {} can't be created ({}): progress will not be saved in this run", dataDir,
                     ec.message());
        // From here on an empty dataDir stands for playing from memory, both in the log line and
        // for the host.
        dataDir.clear();
    }
    const std::string assets = ResolveAssetsDir(options.assetsDir);
    engine::Application::version = Version();
    Log::Info("Zintaro {} (data {}, assets {})", Version(), dataDir.empty() ? "in memory" : dataDir, assets);

    host::HostOptions ho;
    ho.headless = options.headless;
    ho.width = options.width;
    ho.height = options.height;
    ho.fullscreen = options.fullscreen;
    // The window's place is the player's: kept between ordinary runs, left
    // alone by runs that ask for a size or are driven (a script, a screenshot,
    // a replay, which takes the size it was recorded at).
    const bool driven = !options.script.empty() || !options.screenshot.empty() || options.fixedStep ||
                        !options.replay.empty();
    // A driven run should look the same each time, so it doesn't start from wherever the window
    // was last left.
    ho.restoreWindow = !driven && !options.sizeGiven && !options.fullscreen;
    ho.rememberWindow = !driven;
    ho.progressUnsaved = progressUnsaved;
    ho.offline = options.offline;
    ho.geoEndpoint = options.geoEndpoint;
    ho.assetsDir = assets;
    ho.dataDir = dataDir;
    ho.cohort = options.cohort;
    // A seed of 0 counts as given, since the test is for presence. The clock's count is cut down
    // to an int, which is enough to vary from run to run.
    ho.seed = options.seed ? *options.seed
                           : static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count());
    if (!options.script.empty()) {
        std::vector<std::string> errors;
        ho.script = engine::AutomationScript::Load(options.script, errors);
        if (!ho.script) {
            // Every error found in the script is logged before giving up, so they can be mended
            // together.
            for (const auto& e : errors) Log::Error("{}", e);
            return 1;
        }
    }
    ho.recordFile = options.record;
    ho.replay = recording;
    // Opened before the host is built, so the log is ready for events from its construction on.
    if (!options.events.empty() && !engine::EventLog::OpenFile(options.events)) {
        Log::Error("The event log {} can't be written", options.events);
        return 2;
    }

    int exitCode = 0;
    {
        // The inner block ends the host's life before the event log is closed and the write
        // failures are counted, so what its destructor still writes is covered.
        host::GameHost game(std::move(ho));
        if (!game.ok()) {
            exitCode = 1;
        } else {
            if (!options.record.empty()) Log::Info("Recording the run to {}", options.record);
            RunFrames(game, options, started);
        }
        // Asked only when the host came up; a failed set-up has already put 1 here.
        if (exitCode == 0) exitCode = game.exitCode();
        // Faulty data fails the run, in a window as headless.
        if (exitCode == 0 && engine::DataReader::FaultCount() > 0) {
            Log::Error("The game's data has {} set-up fault(s) (see zintaro check-data)",
                       engine::DataReader::FaultCount());
            exitCode = 1;
        }
    }
    // Closed before WriteFailed is asked below, so that the answer covers the whole of the log.
    engine::EventLog::CloseFile();
    Log::Info("Bye");
    // What the run was asked to write and could not is a failure of the run.
    if (exitCode == 0 && (engine::EventLog::WriteFailed() || Log::FileWriteFailed() ||
                          engine::ScreenCapture::WriteFailed()))
        exitCode = 2;
    Log::OpenFile("");
    return exitCode;
}

}  // namespace zintaro::app
