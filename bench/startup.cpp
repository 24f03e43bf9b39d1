// Process start to first frame of the real game: spawns `zintaro`, which
// logs "First frame after ..." to stderr once its first frame is done, and
// times from the spawn to that line. Spawning /bin/true is the machine's
// floor, measured in the same run; a bare SDL + GL window (bench_window_floor,
// nothing of the game linked) is the windowed start's. The windowed cases need
// a display (DISPLAY set, e.g. under xvfb-run) and are skipped without one.
// ZINTARO_BENCH_GAME names another build of the game to time (an A/B pair).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `args` with its stderr on a pipe; the seconds until a stderr line
// holds `until` (or the process ends, when `until` is empty). Negative when it
// could not be started or never printed the line.
double SecondsUntil(std::vector<std::string> args, const std::string& until) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    double seconds = -1.0;
    if (rc == 0) {
        std::string seen;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<size_t>(n));
            if (!until.empty() && seen.find(until) != std::string::npos) break;
        }
        const auto stop = std::chrono::steady_clock::now();
        if (until.empty() || seen.find(until) != std::string::npos)
            seconds = std::chrono::duration<double>(stop - start).count();
    }
    close(pipeFds[0]);  // the game's later lines go nowhere; it ends on its own
    if (rc == 0) waitpid(pid, nullptr, 0);
    return seconds;
}

std::vector<std::string> GameArgs(bool headless) {
    static const std::string dir = [] {
        char name[] = "/tmp/zintaro-startup-XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp");
    }();
    const char* other = std::getenv("ZINTARO_BENCH_GAME");
    std::vector<std::string> args{other && *other ? other : ZINTARO_GAME_EXE, "--offline", "--frames", "1", "--data-dir", dir + "/data",
                                  "--log-file", dir + "/zintaro.log", "--assets", ZINTARO_TEST_DATA_DIR};
    if (headless) args.push_back("--headless");
    else args.insert(args.end(), {"--size", "540x960", "--fixed-step"});
    return args;
}

void Report(benchmark::State& state, std::vector<std::string> args, const std::string& until) {
    double total = 0.0;
    for (auto _ : state) {
        const double s = SecondsUntil(args, until);
        if (s < 0.0) {
            state.SkipWithError(("no \"" + until + "\" from " + args[0]).c_str());
            return;
        }
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["ms"] = benchmark::Counter(total * 1e3 / static_cast<double>(state.iterations()));
}

void BM_SpawnTrue(benchmark::State& state) { Report(state, {"/bin/true"}, ""); }
BENCHMARK(BM_SpawnTrue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartToFirstFrameHeadless(benchmark::State& state) { Report(state, GameArgs(true), "First frame after"); }
BENCHMARK(BM_StartToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

bool HasDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no DISPLAY: run under xvfb-run or in a desktop session");
    return false;
}

void BM_StartToFirstFrameBareWindow(benchmark::State& state) {
    if (HasDisplay(state))
        Report(state, {ZINTARO_WINDOW_FLOOR_EXE, "--frames", "1", "--triangles", "0", "--size", "540x960"},
               "First frame after");
}
BENCHMARK(BM_StartToFirstFrameBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToFirstFrameWindowed(benchmark::State& state) {
    if (HasDisplay(state)) Report(state, GameArgs(false), "First frame after");
}
BENCHMARK(BM_StartToFirstFrameWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
