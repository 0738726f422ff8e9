#!/usr/bin/env bash
# Builds everything and runs every test twice: an optimised build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the browser page and tests it in
# headless Chromium; then runs each fuzz target for LUDO_FUZZ_SECONDS (default 30; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh
jobs="${LUDO_JOBS:-$(nproc)}"  # LUDO_JOBS=N builds with fewer cores

step_start=$SECONDS
step_took() { echo "== $1 took $((SECONDS - step_start)) s"; step_start=$SECONDS; }

echo "== release build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$jobs"
(cd build/release && ctest --output-on-failure)
step_took "release build and tests"

echo "== sanitizer build (address, undefined)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DLUDO_SANITIZE=ON -DLUDO_WITH_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure)
step_took "sanitizer build and tests"

echo "== browser page (emscripten build; headless Chromium on a phone-sized touch screen)"
bash scripts/web-build.sh
(cd web/test && node --test page.test.mjs online.test.mjs)
step_took "browser build and tests"
fuzz_seconds="${LUDO_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzz targets (clang, address, undefined)"
  fuzz_start=$SECONDS
  LUDO_JOBS="$jobs" bash scripts/fuzz.sh "$fuzz_seconds"
  echo "== fuzz step took $((SECONDS - fuzz_start)) s (build and run)"
fi
