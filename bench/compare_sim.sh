#!/usr/bin/env bash
# Compares the throw logs of two simulator builds over a wider table than the kept fixtures
# (every mode, seat count and policy, several seeds, many matches each):
#   bash bench/compare_sim.sh OLD_LUDO_SIM NEW_LUDO_SIM [MATCHES] [EXTRA NEW FLAGS...]
set -euo pipefail
old="$1"; new="$2"; matches="${3:-40}"; shift 3 || shift $#
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
bad=0; n=0
for mode in classic quick; do for players in 2 3 4; do for policy in first random computer; do for seed in 1 2 3; do
  args=(--mode "$mode" --players "$players" --policy "$policy" --seed "$seed" --matches "$matches")
  "$old" "${args[@]}" --log "$tmp/a" >/dev/null
  "$new" "${args[@]}" --log "$tmp/b" "$@" >/dev/null
  n=$((n + 1))
  if ! cmp -s "$tmp/a" "$tmp/b"; then bad=$((bad + 1)); echo "differs: ${args[*]}"; fi
done; done; done; done
echo "$n runs compared, $bad differ"
[ "$bad" -eq 0 ]
