#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
#   scripts/test.sh             the test suite (Debug build in build-test/)
#   scripts/test.sh --sanitize  the same suite with address and undefined-behaviour sanitizers (build-asan/)
#   scripts/test.sh --fuzz      only the fuzz targets, FUZZ_SECONDS (default 60) each, built with clang (build-fuzz/)
# The plain run ends with each fuzz target for FUZZ_SECONDS (default 5).
# Tests that open a window run on a virtual X display; sound goes to OpenAL's null device.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS.
run_fuzz() {
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZINTARO_FUZZ=ON -DZINTARO_TESTS=OFF -DZINTARO_BENCH=OFF
  cmake --build build-fuzz -j"$(nproc)" --target fuzz
  # Each target starts from its seeded corpus, with the dictionary of the
  # game's JSON and key names, on inputs long enough to nest past the limits.
  rm -rf build-fuzz/corpus
  python3 fuzz/seed-corpora.py build-fuzz/corpus
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    echo "== $name for ${FUZZ_SECONDS}s"
    # A finding stops the target with a non-zero status and leaves crash-* here.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" "build-fuzz/corpus/${name#fuzz_}" -dict=build-fuzz/corpus/json.dict -max_len=65536 \
      -max_total_time="${FUZZ_SECONDS}" -close_fd_mask=2 -rss_limit_mb=2048 -print_final_stats=1
  done
}

if [ "${1:-}" = "--fuzz" ]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
  run_fuzz
  exit 0
fi

build=build-test
flags=(-DCMAKE_BUILD_TYPE=Debug)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DZINTARO_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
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

if [ -z "${1:-}" ]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-5}"
  run_fuzz
fi
