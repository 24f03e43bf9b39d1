// The real game in a window next to the machine's floor, in one invocation
// (run under xvfb-run on a machine without a display; scripts/bench-window.sh
// does it all):
//  - the game: the host exactly as `zintaro` assembles it (window, GL, UI with
//    real fonts, sound, every system) at 540 x 960, playing a whole won match
//    of perfect throws while every effect of the presentation keeps running
//    (fever, the celebration, the board's confetti, the burning net);
//  - the floor: bench_window_floor, a bare SDL + GL window, drawing the
//    match's median triangle count in one draw, and a plain clear and swap.
// Each round starts the three as processes of their own, one after the other,
// so that each one's peak memory is its own. Figures (medians over the rounds):
//   game_ms      the main thread's busy time of a match frame (median), from
//                the frame's start until its picture is presented and drawn
//   floor_ms     the floor's frame with the match's triangles; ratio = game_ms / floor_ms
//   clear_ms     the floor's clear and swap
//   worst_ms     the slowest frame of the match; worst_x = worst_ms / game_ms;
//                worst_at_s its time into the match (the probe also prints the
//                events of that frame)
//   cpu_ms       the main thread's own CPU time of a match frame (median)
//   all_cpu_ms   the CPU time of all the game's threads (the software
//                renderer's workers too) over the match, per frame;
//                floor_all_cpu_ms the same of the floor; all_cpu_x their ratio
//   game_MB, floor_MB, over_floor_MB   peak resident memory of the game, of the
//                bare window drawing the triangles, and the difference
//   floor_al_MB  the bare window drawing the triangles with a bare OpenAL
//                context open; over_floor_al_MB = game_MB - floor_al_MB
//   clear_MB     peak resident memory of the bare window that only clears (its
//                renderer compiles no shader of its own)
// and, from one more run of the game with the renderer's profile on (its
// queries cost a little, so the timed rounds run without it), the GPU time of
// each pass of a match frame (medians): gpu_scene_ms, gpu_effects_ms,
// gpu_canvas_ms, gpu_text_ms, gpu_upload_ms, and the overdraw: fragments
// drawn per window pixel in a frame (median; overdraw_max the most of any
// frame), and fill_<pass> each pass's share of it. scene_px is the long side
// the 3D scene was drawn at. On a software renderer the GPU times are those its
// rasterising threads report, each pass's span summed over the threads.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/host/GameHost.h"
#include "bench/MatchEffects.h"
#include "bench/ProcessStats.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationScript.h"
#include "engine/automation/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

extern char** environ;

namespace {

using bench::Median;
using bench::PeakRssKb;
using bench::ProcessCpuMs;
using bench::ThreadCpuMs;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 60 * 240;  // a match that has not ended in four minutes is a failure

// A won match of perfect throws, a few seconds of the win screen, then quit.
constexpr const char* kMatchScript = R"(
{"until": "panel", "with": {"name": "Menu"}, "throw": "perfect"}
{"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"}
{"until": "panel", "with": {"name": "Win"}, "timeout": 30}
{"wait": 3.0}
{"app": "quit"}
)";

// The game's side: plays the match and prints its figures as key=value pairs.
int GameProbe(int width, int height, bool profile) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    std::vector<std::string> errors;
    auto script = engine::AutomationScript::Parse(kMatchScript, errors);
    if (!script) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    // From the first throw until the win screen has shown.
    bool inMatch = false, won = false;
    std::string frameEvents, worstEvents;  // what happened in the frame, and in the slowest one
    const int listener = engine::EventLog::AddListener([&](const nlohmann::json& e) {
        const std::string name = e.value("event", std::string());
        if (name != "haptic") frameEvents += (frameEvents.empty() ? "" : ",") + name;
        if (name == "onGameStarted") inMatch = true;
        if (name == "panel" && e.value("name", std::string()) == "Win" && inMatch) {
            inMatch = false;
            won = true;
        }
    });
    zintaro::host::HostOptions options;
    options.headless = false;
    options.width = width;
    options.height = height;
    options.offline = true;
    options.assetsDir = ZINTARO_TEST_DATA_DIR;
    options.seed = 3;
    options.script = std::move(*script);
    std::vector<double> wall, cpu;
    std::vector<long long> triangles;
    double allCpu = 0.0;
    std::vector<double> passMs[engine::kRenderPassCount], passFill[engine::kRenderPassCount], overdraw;
    long profiledFrame = -1;
    int sceneLongSide = 0;
    int worstFrame = -1;
    {
        zintaro::host::GameHost host(std::move(options));
        if (!host.ok() || !host.render()) return 2;
        engine::RenderBackend& backend = host.render()->backend();
        backend.SetProfiling(profile);
        host.Start();
        using Clock = std::chrono::steady_clock;
        for (long frame = 0; frame < kMaxFrames && !engine::Application::quitRequested(); ++frame) {
            const bool counted = inMatch;
            if (counted) bench::KeepEffectsRunning(frame);
            const auto t0 = Clock::now();
            const double c0 = ThreadCpuMs(), all0 = ProcessCpuMs();
            frameEvents.clear();
            host.Frame(kFrame);
            backend.Finish();
            if (!counted) continue;
            allCpu += ProcessCpuMs() - all0;
            if (const engine::FrameProfile p = backend.profile(); p.frame > profiledFrame) {
                profiledFrame = p.frame;
                for (int k = 0; k < engine::kRenderPassCount; ++k) {
                    passMs[k].push_back(p.gpuMs[k]);
                    passFill[k].push_back(p.pixels > 0 ? static_cast<double>(p.fragments[k]) / p.pixels : 0.0);
                }
                overdraw.push_back(p.overdraw());
            }
            int sw = 0, sh = 0;
            backend.SceneSize(sw, sh);
            sceneLongSide = std::max(sw, sh);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (wall.empty() || ms > *std::max_element(wall.begin(), wall.end())) {
                worstFrame = static_cast<int>(wall.size());
                worstEvents = frameEvents.empty() ? "-" : frameEvents;
            }
            wall.push_back(ms);
            cpu.push_back(ThreadCpuMs() - c0);
            triangles.push_back(backend.stats().triangles);
        }
        if (host.driver() && host.driver()->failed()) won = false;
    }
    engine::EventLog::RemoveListener(listener);
    if (!won || wall.empty()) {
        std::fprintf(stderr, "the match was not played to a win\n");
        return 3;
    }
    if (profile && overdraw.empty()) {
        std::fprintf(stderr, "the renderer gave no profile\n");
        return 3;
    }
    std::printf("frames=%zu triangles=%lld median_ms=%.4f max_ms=%.4f worst_at_s=%.2f cpu_ms=%.4f all_cpu_ms=%.4f "
                "rss_kb=%ld scene_px=%d worst_events=%s",
                wall.size(), Median(triangles), Median(wall), *std::max_element(wall.begin(), wall.end()),
                worstFrame * kFrame, Median(cpu), allCpu / static_cast<double>(wall.size()), PeakRssKb(),
                sceneLongSide, worstEvents.c_str());
    if (profile) {
        for (int k = 0; k < engine::kRenderPassCount; ++k)
            std::printf(" gpu_%s_ms=%.4f fill_%s=%.3f", engine::RenderPassName(static_cast<engine::RenderPass>(k)),
                        Median(passMs[k]), engine::RenderPassName(static_cast<engine::RenderPass>(k)),
                        Median(passFill[k]));
        std::printf(" overdraw=%.3f overdraw_max=%.3f", Median(overdraw),
                    *std::max_element(overdraw.begin(), overdraw.end()));
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

// The game's side of the idle figure: the menu left alone for `seconds`,
// frames paced at 60 a second as the game paces them; prints the CPU time of
// all its threads over that time.
int IdleProbe(int width, int height, double seconds) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    bool menu = false;
    const int listener = engine::EventLog::AddListener([&](const nlohmann::json& e) {
        if (e.value("event", std::string()) == "panel" && e.value("name", std::string()) == "Menu") menu = true;
    });
    zintaro::host::HostOptions options;
    options.headless = false;
    options.width = width;
    options.height = height;
    options.offline = true;
    options.assetsDir = ZINTARO_TEST_DATA_DIR;
    options.seed = 3;
    double cpuMs = 0.0;
    long frames = 0, held = 0;
    {
        zintaro::host::GameHost host(std::move(options));
        if (!host.ok() || !host.render()) return 2;
        host.Start();
        using Clock = std::chrono::steady_clock;
        const auto pace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
        auto next = Clock::now();
        Clock::time_point idleStart{}, idleEnd{};
        double cpuStart = 0.0;
        long heldStart = 0;
        for (long frame = 0; frame < kMaxFrames && !engine::Application::quitRequested(); ++frame) {
            host.Frame(kFrame);
            const auto now = Clock::now();
            if (menu && idleStart == Clock::time_point{}) {
                // A second on the menu first: what the screen paints ahead once shown is not idling.
                idleStart = now + std::chrono::seconds(1);
                idleEnd = idleStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            }
            if (idleStart != Clock::time_point{} && now >= idleStart && cpuStart == 0.0) {
                cpuStart = ProcessCpuMs();
                heldStart = host.render()->framesHeld();
            }
            if (cpuStart > 0.0) ++frames;
            if (idleEnd != Clock::time_point{} && now >= idleEnd) {
                cpuMs = ProcessCpuMs() - cpuStart;
                held = host.render()->framesHeld() - heldStart;
                break;
            }
            next += pace;
            if (next < now) next = now;
            std::this_thread::sleep_until(next);
        }
    }
    engine::EventLog::RemoveListener(listener);
    if (frames == 0) {
        std::fprintf(stderr, "the menu was not reached\n");
        return 3;
    }
    std::printf("frames=%ld held=%ld cpu_s=%.4f\n", frames, held, cpuMs / 1e3);
    std::fflush(stdout);
    return 0;
}

// Runs a program to its end and returns its figures; empty when it failed.
std::map<std::string, double> Run(const std::vector<std::string>& args, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = args[0] + " failed (no display? see its messages above)";
        return {};
    }
    std::map<std::string, double> figures;
    std::istringstream words(out);
    for (std::string w; words >> w;)
        if (const size_t eq = w.find('='); eq != std::string::npos) figures[w.substr(0, eq)] = std::atof(w.c_str() + eq + 1);
    if (figures.empty()) error = args[0] + " printed no figures";
    return figures;
}

std::string g_self;

void BM_WindowedMatch(benchmark::State& state) {
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    const std::string floorProgram = (std::filesystem::path(g_self).parent_path() / "bench_window_floor").string();
    std::map<std::string, std::vector<double>> rounds;
    std::string triangles;
    for (auto _ : state) {
        std::string error;
        const auto game = Run({g_self, "--game-probe", size}, error);
        if (game.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        triangles = std::to_string(static_cast<long long>(game.at("triangles")));
        const auto floor = Run({floorProgram, "--size", size, "--triangles", triangles}, error);
        const auto clear = floor.empty() ? floor : Run({floorProgram, "--size", size, "--triangles", "0"}, error);
        const auto sound =
            clear.empty() ? clear : Run({floorProgram, "--size", size, "--triangles", triangles, "--openal"}, error);
        if (floor.empty() || clear.empty() || sound.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double gameMs = game.at("median_ms");
        state.SetIterationTime(gameMs / 1e3);
        rounds["game_ms"].push_back(gameMs);
        rounds["floor_ms"].push_back(floor.at("median_ms"));
        rounds["ratio"].push_back(gameMs / floor.at("median_ms"));
        rounds["clear_ms"].push_back(clear.at("median_ms"));
        rounds["worst_ms"].push_back(game.at("max_ms"));
        rounds["worst_x"].push_back(game.at("max_ms") / gameMs);
        rounds["worst_at_s"].push_back(game.at("worst_at_s"));
        rounds["cpu_ms"].push_back(game.at("cpu_ms"));
        rounds["all_cpu_ms"].push_back(game.at("all_cpu_ms"));
        rounds["floor_all_cpu_ms"].push_back(floor.at("all_cpu_ms"));
        rounds["all_cpu_x"].push_back(game.at("all_cpu_ms") / floor.at("all_cpu_ms"));
        rounds["triangles"].push_back(game.at("triangles"));
        rounds["frames"].push_back(game.at("frames"));
        rounds["scene_px"].push_back(game.at("scene_px"));
        rounds["game_MB"].push_back(game.at("rss_kb") / 1024.0);
        rounds["floor_MB"].push_back(floor.at("rss_kb") / 1024.0);
        rounds["over_floor_MB"].push_back((game.at("rss_kb") - floor.at("rss_kb")) / 1024.0);
        rounds["floor_al_MB"].push_back(sound.at("rss_kb") / 1024.0);
        rounds["over_floor_al_MB"].push_back((game.at("rss_kb") - sound.at("rss_kb")) / 1024.0);
        rounds["clear_MB"].push_back(clear.at("rss_kb") / 1024.0);
    }
    for (const auto& [name, values] : rounds) state.counters[name] = Median(values);
    // The breakdown by pass, from one more run with the profile on.
    std::string error;
    const auto profiled = Run({g_self, "--game-probe", size, "--profile"}, error);
    if (profiled.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (const auto& [name, value] : profiled)
        if (name.rfind("gpu_", 0) == 0 || name.rfind("fill_", 0) == 0 || name.rfind("overdraw", 0) == 0)
            state.counters[name] = value;
}
// Arguments: the window's width and height. Each iteration is one round.
BENCHMARK(BM_WindowedMatch)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The menu left idle for ten seconds next to the bare window drawing the
// match's triangles at 60 frames a second for as long:
//   idle_cpu_s    the CPU time of all the game's threads over the ten seconds
//   floor_cpu_s   the same of the bare window; idle_x = idle_cpu_s / floor_cpu_s
//   held_frames   frames of the ten seconds that drew nothing new and kept the
//                 last picture on screen
void BM_IdleMenu(benchmark::State& state) {
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    const std::string floorProgram = (std::filesystem::path(g_self).parent_path() / "bench_window_floor").string();
    constexpr int kSeconds = 10;
    std::string error;
    // The match's triangle count, as a short match frame draws it (bench_window_match's rounds print it).
    const std::string triangles = std::to_string(state.range(2));
    for (auto _ : state) {
        const auto idle = Run({g_self, "--idle-probe", size, std::to_string(kSeconds)}, error);
        const auto floor = idle.empty() ? idle
                                        : Run({floorProgram, "--size", size, "--triangles", triangles, "--frames",
                                               std::to_string(kSeconds * 60), "--fps", "60"},
                                              error);
        if (floor.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(idle.at("cpu_s"));
        state.counters["idle_cpu_s"] = idle.at("cpu_s");
        state.counters["held_frames"] = idle.at("held");
        state.counters["floor_cpu_s"] = floor.at("all_cpu_ms") * floor.at("frames") / 1e3;
        state.counters["idle_x"] = idle.at("cpu_s") / state.counters["floor_cpu_s"];
    }
}
// Arguments: the window's width and height, the match's triangle count.
BENCHMARK(BM_IdleMenu)
    ->Args({540, 960, 10140})
    ->Args({1080, 1920, 10140})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    int w = 0, h = 0;
    if ((argc == 3 || (argc == 4 && std::strcmp(argv[3], "--profile") == 0)) &&
        std::strcmp(argv[1], "--game-probe") == 0 && std::sscanf(argv[2], "%dx%d", &w, &h) == 2)
        return GameProbe(w, h, argc == 4);
    if (argc == 4 && std::strcmp(argv[1], "--idle-probe") == 0 && std::sscanf(argv[2], "%dx%d", &w, &h) == 2)
        return IdleProbe(w, h, std::atof(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
