#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Extra arguments go to
# the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZINTARO_TESTS=OFF -DZINTARO_BENCH=OFF
cmake --build build-release --target zintaro -j"$(nproc)"
exec ./build-release/app/zintaro "$@"
