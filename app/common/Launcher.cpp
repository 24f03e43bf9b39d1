#include "app/common/Launcher.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/host/GameHost.h"
#include "app/common/UiDemo.h"
#include "engine/automation/AutomationScript.h"
#include "engine/automation/EventLog.h"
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

// A whole decimal number in [low, high], nothing before or after it.
std::optional<long> WholeNumber(std::string_view text, long low, long high) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// An input file the game reads whole: a regular file within `maxBytes`.
CLI::Validator InputFile(std::uintmax_t maxBytes) {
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
            const auto type = fs::status(path, ec).type();
            if (ec || type == fs::file_type::not_found || type == fs::file_type::regular ||
                type == fs::file_type::character)
                return {};
            return "not a file that can be written: " + path;
        },
        "FILE");
}

}  // namespace

void AddLaunchOptions(CLI::App& cli, LaunchOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window, sound or GPU (simulated 1/60 s frames)");
    cli.add_option_function<std::string>(
        "--frames",
        [&o](const std::string& s) {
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
               const size_t x = s.find_first_of("xX");
               const auto w = x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(s).substr(0, x), 64, 16384);
               const auto h = x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(s).substr(x + 1), 64, 16384);
               if (!w || !h) throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT of 64 to 16384 each, e.g. 540x960");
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
    cli.add_flag("--offline", o.offline, "Make no network requests");
    cli.add_option("--geo-endpoint", o.geoEndpoint, "Base URL of the IP-geolocation service (its /json is asked)");
    cli.add_flag("-v,--verbose", o.verbose, "Log debug lines to the console");
    cli.add_option_function<std::string>(
           "--ui-demo",
           [&o](const std::string& v) {
               o.uiDemoGiven = true;
               o.uiDemo = v;
           },
           "Show a demo instead of the game: widgets (default), video or consent")
        ->expected(0, 1)
        ->check(CLI::IsMember({"", "widgets", "video", "consent"}));
}

static std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

static std::string Home() { return EnvOr("HOME", "/tmp"); }

std::string DefaultDataDir() {
    return (fs::path(EnvOr("XDG_DATA_HOME", Home() + "/.local/share")) / "zintaro").string();
}

std::string DefaultLogFile() {
    return (fs::path(EnvOr("XDG_STATE_HOME", Home() + "/.local/state")) / "zintaro" / "zintaro.log").string();
}

std::string ResolveAssetsDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    std::error_code ec;
    // An installed game finds its data next to its own binary (bin/../share/zintaro/data),
    // wherever the prefix it was installed to.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = self.parent_path().parent_path() / "share" / "zintaro" / "data";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    if (fs::is_directory(ZINTARO_SOURCE_DATA_DIR, ec)) return ZINTARO_SOURCE_DATA_DIR;
    return ZINTARO_INSTALL_DATA_DIR;
}

// Runs the frames of the game until it quits, or for --frames.
static void RunFrames(host::GameHost& game, const LaunchOptions& options,
                      std::chrono::steady_clock::time_point started) {
    constexpr int kUiDemoScene = 99;
    RegisterUiDemoScene(game.world(), kUiDemoScene, options.uiDemo.empty() ? "widgets" : options.uiDemo);
    if (options.uiDemoGiven) game.Start(kUiDemoScene);
    else game.Start();

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool firstFrameLogged = false;
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        const bool lastFrame = options.frames >= 0 && frame == options.frames - 1;
        if (lastFrame && !options.screenshot.empty()) game.RequestScreenshot(options.screenshot);
        float dt = 1.0f / 60.0f;
        if (!options.headless && !options.fixedStep) {
            const auto now = clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (frame == 0) dt = 1.0f / 60.0f;
        }
        game.Frame(dt);
        if (!firstFrameLogged) {
            firstFrameLogged = true;
            Log::Info("First frame after {} ms", std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      clock::now() - started).count());
        }
        if (engine::Application::quitRequested()) break;
        if (!options.headless && !options.fixedStep && engine::Time::targetFrameRate > 0) {
            const auto target = last + std::chrono::duration<double>(1.0 / engine::Time::targetFrameRate);
            std::this_thread::sleep_until(target);
        }
    }
}

int RunGame(const LaunchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    if (options.verbose) Log::SetConsoleLevel(engine::LogLevel::Debug);

    const std::string logFile = options.logFile.empty() ? DefaultLogFile() : options.logFile;
    std::error_code ec;
    engine::OwnerOnlyFiles::CreateDirectories(fs::path(logFile).parent_path(), ec);
    if (!Log::OpenFile(logFile)) Log::Warning("The log file {} can't be opened; logging to the console only", logFile);

    const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    engine::OwnerOnlyFiles::CreateDirectories(dataDir, ec);
    if (ec) {
        Log::Error("The data directory {} can't be created: {}", dataDir, ec.message());
        return 1;
    }
    const std::string assets = ResolveAssetsDir(options.assetsDir);
    engine::Application::version = Version();
    Log::Info("Zintaro {} (data {}, assets {})", Version(), dataDir, assets);

    host::HostOptions ho;
    ho.headless = options.headless;
    ho.width = options.width;
    ho.height = options.height;
    ho.fullscreen = options.fullscreen;
    ho.offline = options.offline;
    ho.geoEndpoint = options.geoEndpoint;
    ho.assetsDir = assets;
    ho.dataDir = dataDir;
    ho.cohort = options.cohort;
    ho.seed = options.seed ? *options.seed
                           : static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count());
    if (!options.script.empty()) {
        std::vector<std::string> errors;
        ho.script = engine::AutomationScript::Load(options.script, errors);
        if (!ho.script) {
            for (const auto& e : errors) Log::Error("{}", e);
            return 1;
        }
    }
    if (!options.events.empty() && !engine::EventLog::OpenFile(options.events)) {
        Log::Error("The event log {} can't be written", options.events);
        return 2;
    }

    int exitCode = 0;
    {
        host::GameHost game(std::move(ho));
        if (!game.ok()) exitCode = 1;
        else RunFrames(game, options, started);
        if (exitCode == 0) exitCode = game.exitCode();
        // A headless run is a check of the game: faulty data fails it.
        if (exitCode == 0 && options.headless && engine::DataReader::FaultCount() > 0) {
            Log::Error("The game's data has {} set-up fault(s) (see zintaro check-data)",
                       engine::DataReader::FaultCount());
            exitCode = 1;
        }
    }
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
