#!/usr/bin/env bash
# Writes the throw log of every case in tests/fixtures/sim_logs/cases.txt with the given
# simulator (default build/release/ludo-sim) into the folder (default the fixture folder).
set -euo pipefail
cd "$(dirname "$0")/.."
sim="${1:-build/release/ludo-sim}"
out="${2:-tests/fixtures/sim_logs}"
mkdir -p "$out"
grep -v '^#' tests/fixtures/sim_logs/cases.txt | while read -r mode players policy seed matches; do
  [ -n "$mode" ] || continue
  "$sim" --mode "$mode" --players "$players" --policy "$policy" --seed "$seed" --matches "$matches" \
    --log "$out/${mode}_p${players}_${policy}_s${seed}_m${matches}.log" ${SIM_EXTRA:-} >/dev/null
done
