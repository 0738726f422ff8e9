#!/usr/bin/env bash
# The online rooms survive killed servers and a restarted Redis. Starts its own redis-server
# (append-only file, in a temporary folder, on a free loopback port) and three ludo-servers, and
# lets ludo-bot play ROOMS four-seat rooms on them to the end while a random server is killed
# with SIGKILL every few seconds and started again; then the same with Redis itself restarted
# once mid-run. Every match must finish with no divergence (each bot replays every state and
# checks one history per room), and every saved match log must verify from its revealed seed.
#
#   bash scripts/online_fault_test.sh BUILD_DIR [ROOMS]     # default 50 rooms
set -euo pipefail
source "$(dirname "$0")/redis_local.sh"

build="${1:?usage: online_fault_test.sh BUILD_DIR [ROOMS]}"
rooms="${2:-50}"
server_bin="$build/ludo-server"
bot_bin="$build/ludo-bot"
work="$(mktemp -d "${TMPDIR:-/tmp}/ludo-online.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "online fault test: FAIL: $*" >&2; for f in "$work"/*.log; do echo "--- $f"; tail -5 "$f"; done >&2; exit 1; }

# Polls until the command succeeds (at most about $2 seconds).
wait_for() {
  local what="$1" limit="$2"; shift 2
  local tries=$((limit * 20))
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "no $what"
    sleep 0.05
  done
}

redis_up() { redis_answers "$redis_port"; }
start_redis() {
  redis_flags "$redis_port" "$work/redis" "$work/redis.log"
  redis-server "${REDIS_FLAGS[@]}" &
  redis_pid=$!
  pids+=("$redis_pid")
}
mkdir -p "$work/redis"
for attempt in 1 2 3 4 5 6 7 8; do
  redis_port=$((20000 + RANDOM % 30000))
  start_redis
  for _ in $(seq 40); do redis_up && break; kill -0 "$redis_pid" 2>/dev/null || break; sleep 0.05; done
  redis_up && break
  kill -9 "$redis_pid" 2>/dev/null || true
done
redis_up || fail "redis-server did not start"

healthy() {  # GET /health on a server's port answers 200
  exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
  printf 'GET /health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n' >&3
  local line
  read -r line <&3 || true
  exec 3<&-
  [[ "$line" == *" 200 "* ]]
}

declare -a server_pid server_port
start_server() {  # start_server K [PORT]: server K on PORT (0 at first: a free one)
  local k="$1" port="${2:-0}" log="$work/server$1.log"
  "$server_bin" --port "$port" --redis "127.0.0.1:$redis_port" --joins-per-address 1000000 >>"$log" 2>&1 &
  server_pid[$k]=$!
  pids+=("${server_pid[$k]}")
  if [ "$port" = 0 ]; then
    wait_for "server $k's port" 20 grep -q "listening on" "$log"
    port="$(grep -o 'listening on [0-9.]*:[0-9]*' "$log" | tail -1 | sed 's/.*://')"
  fi
  server_port[$k]="$port"
  wait_for "health from server $k" 20 healthy "$port"
}
for k in 0 1 2; do start_server "$k"; done
urls="ws://127.0.0.1:${server_port[0]}/,ws://127.0.0.1:${server_port[1]}/,ws://127.0.0.1:${server_port[2]}/"

# One run of the bots while servers are killed; `redis_restart` restarts Redis once midway.
play() {
  local name="$1" redis_restart="$2"; shift 2
  local logs="$work/logs-$name"
  mkdir -p "$logs"
  "$bot_bin" --server "$urls" --rooms "$rooms" --seats 4 --policy computer --seed "$RANDOM" --rate 40 \
    --timeout 600 --log-dir "$logs" "$@" >"$work/bot-$name.log" 2>&1 &
  local bot=$!
  pids+=("$bot")
  local kills=0 restarted=0 started=$SECONDS
  while kill -0 "$bot" 2>/dev/null; do
    sleep 1.5
    kill -0 "$bot" 2>/dev/null || break
    local k=$((RANDOM % 3))
    kill -9 "${server_pid[$k]}" 2>/dev/null || true
    wait "${server_pid[$k]}" 2>/dev/null || true
    kills=$((kills + 1))
    start_server "$k" "${server_port[$k]}"
    if [ "$redis_restart" = yes ] && [ "$restarted" = 0 ] && [ $((SECONDS - started)) -ge 4 ]; then
      kill -TERM "$redis_pid"  # a clean stop: the append-only file is flushed and kept
      wait "$redis_pid" 2>/dev/null || true
      start_redis
      wait_for "redis again" 20 redis_up
      restarted=1
    fi
  done
  local status=0
  wait "$bot" || status=$?
  cat "$work/bot-$name.log"
  [ "$status" = 0 ] || fail "$name: the bots did not finish every room without divergence (status $status)"
  grep -q "rooms finished: $rooms of $rooms, divergences: 0" "$work/bot-$name.log" || fail "$name: summary line"
  [ "$redis_restart" = no ] || [ "$restarted" = 1 ] || fail "$name: the run ended before Redis was restarted"
  local count=0
  for f in "$logs"/*.json; do
    "$server_bin" verify "$f" >"$work/verify.out" || fail "$name: $(basename "$f") does not verify: $(cat "$work/verify.out")"
    count=$((count + 1))
  done
  [ "$count" = "$rooms" ] || fail "$name: $count match logs for $rooms rooms"
  echo "online fault test: $name: $rooms rooms finished and verified, $kills servers killed, $((SECONDS - started)) s"
}

play servers-killed no --quick
play redis-restarted yes --quick
echo "online fault test: passed"
