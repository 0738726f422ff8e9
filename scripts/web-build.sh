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

echo "== web: fonts cut to Latin, Greek and Cyrillic"
fonts=build/web-deps/fonts
mkdir -p "$fonts"
for face in DejaVuSans DejaVuSans-Bold; do
  if [ ! -f "$fonts/$face.ttf" ] || [ scripts/web-build.sh -nt "$fonts/$face.ttf" ]; then
    pyftsubset "/usr/share/fonts/truetype/dejavu/$face.ttf" --output-file="$fonts/$face.ttf" --no-hinting \
      --layout-features='kern' --desubroutinize \
      --unicodes='U+0020-007E,U+00A0-017F,U+0370-03FF,U+0400-04FF,U+2010-2027,U+2030-203A,U+20AC,U+FFFD'
  fi
done

echo "== web: game (emscripten)"
emcmake cmake -S . -B build/web-cmake -DLUDO_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DLUDO_SDL_SOURCE="$PWD/build/web-deps/libsdl2-2.26.5" -DLUDO_WEB_FONTS="$PWD/$fonts" >/dev/null
cmake --build build/web-cmake --target ludo -j"$jobs"

echo "== web: page"
node web/finish-page.mjs build/web-cmake build/web-deps/icons build/web
echo "web build took $((SECONDS - started)) s"
