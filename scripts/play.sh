#!/usr/bin/env bash
# Builds the game and starts it in a desktop window. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLUDO_WITH_BENCH=OFF >/dev/null
cmake --build build/release --target ludo -j"$(nproc)"
exec ./build/release/ludo "$@"
