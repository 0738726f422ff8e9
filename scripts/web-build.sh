#!/usr/bin/env bash
# Builds the game as a web page into build/web/ (WebAssembly, an offline web app): installs what
# is missing first (scripts/web-deps.sh), then compiles the same CMake targets as the desktop game
# with Debian's emscripten. Serve it with scripts/web-serve.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh
bash scripts/web-deps.sh
jobs="${LUDO_JOBS:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs  # emcc's minifier looks for acorn there
started=$SECONDS

echo "== web: icons (drawn by the game's own code)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target ludo-icons -j"$jobs" >/dev/null
./build/release/ludo-icons build/web-deps/icons

echo "== web: game (emscripten)"
emcmake cmake -S . -B build/web-cmake -DLUDO_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DLUDO_SDL_SOURCE="$PWD/build/web-deps/libsdl2-2.26.5" >/dev/null
cmake --build build/web-cmake --target ludo -j"$jobs"

echo "== web: page"
node web/finish-page.mjs build/web-cmake build/web-deps/icons build/web
echo "web build took $((SECONDS - started)) s"
