#!/usr/bin/env bash
# Load benchmark of the online server (not a test): ROOMS rooms of four bot connections on one
# ludo-server (THREADS workers) with its own Redis, one action a second per room, then ten.
# Reports actions a second, the time from an action sent to its state received by all four seats
# (median, 99th and 99.9th percentile), the server's CPU, and its memory per connection. The
# server, Redis and the bots are pinned to different cores (taskset) when there are enough.
#
#   bash bench/online_load.sh [BUILD_DIR] [ROOMS] [SECONDS]     # default build/release 1000 60
set -euo pipefail
source "$(dirname "$0")/../scripts/redis_local.sh"
build="${1:-build/release}"
rooms="${2:-1000}"
seconds="${3:-60}"
threads="${THREADS:-4}"
bots="${BOTS:-4}"
work="$(mktemp -d "${TMPDIR:-/tmp}/ludo-load.XXXXXX")"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

cores="$(nproc)"
pin() {  # pin FIRST-LAST COMMAND...: on a machine with at least 12 cores (exec: $! is the program)
  local range="$1"; shift
  if [ "$cores" -ge 12 ] && command -v taskset >/dev/null; then exec taskset -c "$range" "$@"; else exec "$@"; fi
}

redis_port=$(free_port)
redis_flags "$redis_port" "$work"
pin 4-4 redis-server "${REDIS_FLAGS[@]}" &
redis_pid=$!; pids+=("$redis_pid")
wait_for_redis "$redis_port" "$redis_pid" || { cat "$work/redis.log" >&2; exit 1; }

pin 0-$((threads - 1)) "$build/ludo-server" --port 0 --threads "$threads" --redis "127.0.0.1:$redis_port" \
  --joins-per-address 1000000 2>"$work/server.log" &
server_pid=$!; pids+=("$server_pid")
until grep -q "listening on" "$work/server.log"; do
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.05
done
port="$(grep -o 'listening on [0-9.]*:[0-9]*' "$work/server.log" | sed 's/.*://')"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
hz="$(getconf CLK_TCK)"

echo "online load: $rooms rooms x 4 connections, $threads server threads, $bots bot processes, ${seconds} s per rate"
for rate in 1 10; do
  rss0="$(rss_kib "$server_pid")"
  cpu0="$(ticks "$server_pid")"; rcpu0="$(ticks "$redis_pid")"
  per=$((rooms / bots))
  bot_pids=()
  for b in $(seq 1 "$bots"); do
    pin 5-$((cores - 1)) "$build/ludo-bot" --server "ws://127.0.0.1:$port/" --rooms "$per" --seats 4 --policy computer \
      --seed "$b$rate" --rate "$rate" --duration "$seconds" --latency-file "$work/lat-$rate-$b.txt" >"$work/bot-$rate-$b.log" 2>&1 &
    bot_pids+=($!); pids+=($!)
  done
  sleep $((seconds / 2))
  rss1="$(rss_kib "$server_pid")"
  bot_ticks=0
  for p in "${bot_pids[@]}"; do bot_ticks=$((bot_ticks + $(ticks "$p"))); done
  for p in "${bot_pids[@]}"; do wait "$p" || true; done
  cpu1="$(ticks "$server_pid")"; rcpu1="$(ticks "$redis_pid")"
  actions="$(cat "$work"/bot-$rate-*.log | awk '/^actions:/ {s += $2} END {print s + 0}')"
  divergences="$(cat "$work"/bot-$rate-*.log | awk -F'divergences: ' '/divergences/ {s += $2} END {print s + 0}')"
  [ "$divergences" = 0 ] || grep -h DIVERGENCE "$work"/bot-$rate-*.log | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn | head -5
  sort -n "$work"/lat-$rate-*.txt >"$work/lat-$rate.txt"
  n="$(wc -l <"$work/lat-$rate.txt")"
  pct() { awk -v n="$n" -v p="$1" 'NR == int(n * p) + 1 {print; exit}' "$work/lat-$rate.txt"; }
  conns=$((per * bots * 4))
  awk -v rate="$rate" -v a="$actions" -v s="$seconds" -v p50="$(pct 0.5)" -v p99="$(pct 0.99)" -v p999="$(pct 0.999)" \
      -v c0="$cpu0" -v c1="$cpu1" -v r0="$rcpu0" -v r1="$rcpu1" -v hz="$hz" -v m0="$rss0" -v m1="$rss1" -v conns="$conns" \
      -v d="$divergences" -v bt="$bot_ticks" 'BEGIN {
    cpu = (c1 - c0) / hz; rcpu = (r1 - r0) / hz;
    printf "rate %d/s per room: %.0f actions/s; action -> all four seats: p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms\n", rate, a / s, p50, p99, p999;
    printf "  server CPU %.0f%% of one core (%.0f us per action), Redis CPU %.0f%%; server memory %.1f MiB at %d connections (%.1f KiB each over the idle server); divergences %d\n",
      100 * cpu / s, (a > 0 ? 1e6 * cpu / a : 0), 100 * rcpu / s, m1 / 1024, conns, (m1 - m0) / conns, d;
    printf "  the bots: %.0f%% of one core (by %d s in)\n", 100 * bt / hz / (s / 2), s / 2 }'
done
