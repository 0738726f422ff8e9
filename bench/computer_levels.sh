#!/usr/bin/env bash
# How often each computer level takes first place, with 95 % confidence intervals, played by the
# rules engine of the simulator (seeded: the same figures every run on every machine).
#   bash bench/computer_levels.sh [LUDO_SIM] [MATCHES] [THREADS]
# Defaults: build/release/ludo-sim, 20000 matches per line, 4 threads. docs/computer.md has the
# figures of the last run.
set -euo pipefail
sim="${1:-build/release/ludo-sim}"; matches="${2:-20000}"; threads="${3:-4}"
seed=2026

# One line: the first places of the seat at `place` (0-based, in play order) of `policy`.
line() {
  local label="$1" mode="$2" players="$3" policy="$4" place="$5"
  local seat=$place
  if [ "$players" = 2 ] && [ "$place" = 1 ]; then seat=2; fi  # two players sit in opposite yards
  "$sim" --engine rules --mode "$mode" --players "$players" --policy "$policy" --matches "$matches" \
         --seed "$seed" --threads "$threads" |
    awk -v label="$label" -v seat="$seat" -v n="$matches" -v players="$players" '
      $1 == "seat" && $2 == seat ":" { wins = $3 }
      END {
        p = wins / n; half = 1.96 * sqrt(p * (1 - p) / n)
        printf "%-52s %6.2f %%  [%5.2f, %5.2f]  (%d of %d; a fair share is %.0f %%)\n", label, 100 * p, 100 * (p - half), 100 * (p + half), wins, n, 100 / players
      }'
}

echo "first places over $matches matches each (seed $seed), 95 % confidence intervals"
for level in hard medium computer; do
  name=$level; [ "$level" = computer ] && name=easy
  line "$name in seat 0 vs three easy, classic"   classic 4 "$level,computer,computer,computer" 0
  [ "$level" = computer ] && continue
  line "$name in seat 2 vs three easy, classic"   classic 4 "computer,computer,$level,computer" 2
  line "$name vs easy, two seats, classic"        classic 2 "$level,computer" 0
  line "$name in seat 0 vs three easy, quick"     quick 4 "$level,computer,computer,computer" 0
  line "$name vs easy, two seats, quick"          quick 2 "$level,computer" 0
done
line "hard in seat 0 vs three medium, classic"    classic 4 "hard,medium,medium,medium" 0
for level in hard medium computer; do
  name=$level; [ "$level" = computer ] && name=easy
  line "$name vs three first-movable-token, classic" classic 4 "$level,first,first,first" 0
  line "$name vs three random choosers, classic"     classic 4 "$level,random,random,random" 0
done
