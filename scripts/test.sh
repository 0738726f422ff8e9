#!/usr/bin/env bash
# Builds everything and runs every test twice: an optimised build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the browser page and tests it in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh
jobs="${LUDO_JOBS:-$(nproc)}"  # LUDO_JOBS caps the parallel compiles

echo "== release build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$jobs"
(cd build/release && ctest --output-on-failure)

echo "== sanitizer build (address, undefined)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DLUDO_SANITIZE=ON -DLUDO_WITH_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure)

echo "== browser page (emscripten build; headless Chromium on a phone-sized touch screen)"
bash scripts/web-build.sh
(cd web/test && node --test page.test.mjs)
