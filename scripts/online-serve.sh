#!/usr/bin/env bash
# Starts Redis and one ludo-server on this machine for playing online: the server on
# ws://127.0.0.1:8090/ (PORT=N to move it), Redis on 127.0.0.1:6390 with its append-only file in
# build/online-redis/. Installs what is missing and builds the server first. Ctrl-C stops both.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/redis_local.sh
bash scripts/ensure-deps.sh
port="${PORT:-8090}"
redis_port="${REDIS_PORT:-6390}"
jobs="${LUDO_JOBS:-4}"

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$jobs" --target ludo-server

mkdir -p build/online-redis
redis_flags "$redis_port" "$PWD/build/online-redis"
redis-server "${REDIS_FLAGS[@]}" &
redis_pid=$!
server_pid=
stop() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  kill "$redis_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop EXIT INT TERM

wait_for_redis "$redis_port" "$redis_pid" ||
  { echo "redis-server did not start (build/online-redis/redis.log)" >&2; exit 1; }

echo "Online play: ws://127.0.0.1:$port/ (Redis on 127.0.0.1:$redis_port). Ctrl-C stops."
build/release/ludo-server --port "$port" --redis "127.0.0.1:$redis_port" &
server_pid=$!
wait "$server_pid"
