#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
#   scripts/test.sh             the test suite (Debug build in build-test/)
#   scripts/test.sh --sanitize  the same suite with address and undefined-behaviour sanitizers (build-asan/)
# Tests that open a window run on a virtual X display; sound goes to OpenAL's null device.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=build-test
flags=(-DCMAKE_BUILD_TYPE=Debug)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DZINTARO_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" "${flags[@]}"
cmake --build "$build" -j"$(nproc)"

export ALSOFT_DRIVERS=null
run=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
