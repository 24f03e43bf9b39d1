#!/usr/bin/env bash
# The headless and start-up figures of the README's benchmark table, measured
# in one run so that each can be read against the references beside it:
#   - ten matches with their result screens (bench/scripts/ten_matches.jsonl)
#     played by `zintaro --headless` end to end, start-up included: simulated
#     seconds per wall second, wall time per frame and peak RSS;
#   - bench_match_headless (match frames only, no start-up) in the same run,
#     and the ratio of the two per-frame costs;
#   - process start to first frame, headless and (with a display) windowed,
#     against spawning /bin/true (bench_startup).
# Usage: scripts/bench.sh [BUILD_DIR] [RUNS]   (a Release build; default build-release, 5 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-5}
# The one Release folder, shared with scripts/play.sh: the benchmarks are switched on in it.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZINTARO_TESTS=OFF -DZINTARO_BENCH=ON >/dev/null
cmake --build "$build" --target zintaro bench_match_headless bench_startup -j"${JOBS:-6}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores, $(uptime | sed 's/.*load/load/')"

# The ten matches, each run on a fresh data directory.
for i in $(seq "$runs"); do
  /usr/bin/time -f "%e %M" -o "$work/time$i" "$build/app/zintaro" --headless --offline --seed "$i" \
    --data-dir "$work/data$i" --log-file "$work/log$i" --events "$work/events$i" \
    --script bench/scripts/ten_matches.jsonl >/dev/null 2>&1
done
"$build/bench/bench_match_headless" --benchmark_format=json >"$work/match.json" 2>/dev/null
"$build/bench/bench_startup" --benchmark_format=json >"$work/startup.json" 2>/dev/null || true

python3 - "$work" "$runs" <<'PY'
import json, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
rates, per_frame, rss = [], [], []
for i in range(1, runs + 1):
    wall, kb = open(f"{work}/time{i}").read().split()[-2:]
    last = json.loads(open(f"{work}/events{i}").read().splitlines()[-1])
    game = float(last["t"])
    frames = round(game * 60)
    rates.append(game / float(wall))
    per_frame.append(float(wall) * 1e6 / frames)
    rss.append(int(kb) / 1024)
def counter(path, name, key):
    for b in json.load(open(path))["benchmarks"]:
        if b["name"].startswith(name) and "error_occurred" not in b:
            return b.get(key)
    return None
bench = counter(f"{work}/match.json", "BM_HeadlessMatch", "us_per_frame")
med = statistics.median
print(f"ten matches headless, end to end: {med(rates):.0f}x real time (median of {runs}; "
      f"min {min(rates):.0f}, max {max(rates):.0f})")
print(f"  wall per frame, start-up included: {med(per_frame):.1f} us; peak RSS {med(rss):.1f} MiB (max {max(rss):.1f})")
if bench:
    print(f"bench_match_headless, one match frame: {bench:.1f} us "
          f"(ten-match wall per frame / this: {med(per_frame) / bench:.2f})")
floor = counter(f"{work}/startup.json", "BM_SpawnTrue", "ms")
for label, name in (("headless", "BM_StartToFirstFrameHeadless"), ("windowed", "BM_StartToFirstFrameWindowed")):
    ms = counter(f"{work}/startup.json", name, "ms")
    if ms is None:
        print(f"start to first frame, {label}: not measured (windowed needs a display: xvfb-run -a scripts/bench.sh)")
    else:
        print(f"start to first frame, {label}: {ms:.1f} ms (spawning /bin/true: {floor:.2f} ms)")
PY
