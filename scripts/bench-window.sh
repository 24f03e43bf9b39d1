#!/usr/bin/env bash
# The windowed figures next to the machine's floor, in one run: the real game
# playing a whole match with every effect, and a bare SDL + GL window drawing
# the match's triangle count (and a plain clear and swap), each a process of
# its own, three rounds. Prints the figures and their ratios.
#
#   scripts/bench-window.sh [BUILD_DIR]   (default build-release; built here)
#
# Without a display it runs under xvfb-run. Sound goes to OpenAL's null device
# unless ALSOFT_DRIVERS says otherwise. LP_NUM_THREADS, when set, is passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
# The one Release folder, shared with scripts/play.sh: the benchmarks are switched on in it.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZINTARO_TESTS=OFF -DZINTARO_BENCH=ON >/dev/null
cmake --build "$build" --target bench_window_match bench_window_floor -j"${JOBS:-6}"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (figures from a busy machine move; compare the ratios)"
run=("$build/bench/bench_window_match" --benchmark_counters_tabular=true)
if [[ -z "${DISPLAY:-}" ]]; then
  # A screen that holds the 1080 x 1920 window whole (a smaller one would shrink it).
  xvfb-run -a -s "-screen 0 1920x2048x24" "${run[@]}"
else
  "${run[@]}"
fi
