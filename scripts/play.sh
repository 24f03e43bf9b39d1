#!/usr/bin/env bash
# Installs what building and playing the game need, builds it in build-release/
# and starts it. Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --play
# The one Release folder (scripts/bench.sh switches its benchmarks on; kept as found).
first=()
[ -f build-release/CMakeCache.txt ] || first=(-DZINTARO_TESTS=OFF -DZINTARO_BENCH=OFF)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release "${first[@]}"
cmake --build build-release --target zintaro zintaro-sim zintaro_desktop_icons -j"$(nproc)"
exec ./build-release/app/zintaro "$@"
