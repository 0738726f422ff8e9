#!/usr/bin/env bash
# Start-up of the desktop game: runs it ten times with --timing and prints min / median / max of
# the time to the first presented frame (as the game measures it) and of the whole process.
#   bash bench/startup.sh [LUDO] [RUNS] [-- extra ludo flags, e.g. --screenshot /tmp/s.png --at 0]
# Without a display it uses SDL's offscreen driver; pin it to one core with taskset -c N bash ...
set -euo pipefail
cd "$(dirname "$0")/.."
ludo="${1:-build/release/ludo}"; runs="${2:-10}"
shift $(( $# < 2 ? $# : 2 )); if [ "${1:-}" = "--" ]; then shift; fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
data="$(mktemp -d)"; trap 'rm -rf "$data"' EXIT
first=(); whole=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  line=$("$ludo" --timing --data-dir "$data" "$@" | sed -n 1p)
  t1=$(date +%s%N)
  first+=("$(echo "$line" | awk '{print $(NF-1)}')")
  whole+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.1f", (b-a)/1e6}')")
done
stats() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END{printf "min %.1f  median %.1f  max %.1f ms\n", v[1], (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2), v[NR]}'; }
echo "$(echo "$line" | sed 's/ after.*//') ($runs runs): $(stats "${first[@]}")"
echo "whole process (to exit):          $(stats "${whole[@]}")"
