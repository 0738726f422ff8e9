#!/usr/bin/env bash
# Installs what the browser build needs, when any of it is missing: Debian's emscripten, Chromium
# (the browser test drives it), SDL2's Debian source package, and
# the test folder's npm packages. As root it installs them itself; otherwise it prints what to run.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium nodejs npm dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Some machines carry Node from another packager that brings npm along: then npm is not missing.
if command -v npm >/dev/null && command -v node >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
  read -r -a missing <<<"${missing[*]}"
fi

sdl_version=2.26.5
sdl_dir=build/web-deps/libsdl2-$sdl_version
deb_src=/etc/apt/sources.list.d/ludo-deb-src.sources

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "The browser build needs: $*. Run this once as root, then try again:"
    echo "  sudo bash scripts/web-deps.sh"
    exit 1
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  need_root "${missing[*]}"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# SDL2 from Debian's own source package (the emscripten cache is frozen: no SDL port download).
if [ ! -f "$sdl_dir/include/SDL_config_emscripten.h" ]; then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ /etc/apt/sources.list 2>/dev/null &&
     ! grep -qs '^deb-src' /etc/apt/sources.list; then
    need_root "a deb-src entry for SDL2's source"
    # A copy of the system's bookworm entry, as source.
    awk 'BEGIN{RS=""; ORS="\n\n"} /Suites:[^\n]*bookworm/ && !/security/ {sub(/Types: deb/, "Types: deb-src"); print; exit}' \
      /etc/apt/sources.list.d/debian.sources >"$deb_src"
    apt-get update -qq
  fi
  mkdir -p build/web-deps
  (cd build/web-deps && apt-get source -qq --download-only "libsdl2=$sdl_version*" >/dev/null 2>&1 ||
     apt-get source -qq --download-only libsdl2 >/dev/null)
  dsc=$(ls build/web-deps/libsdl2_*.dsc | head -n1)
  rm -rf "$sdl_dir"
  dpkg-source --no-check -x "$dsc" "$sdl_dir" >/dev/null
fi

# The browser test's npm packages, exactly as locked.
if [ ! -d web/test/node_modules/playwright-core ]; then
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
fi
