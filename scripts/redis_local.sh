# Sourced by the scripts that run a Redis of their own on the loopback (playing, tests, benchmarks,
# screenshots): the same flags everywhere, with the append-only file as deploy/redis.conf has it.

# redis_flags PORT DIR [LOGFILE]: sets REDIS_FLAGS for a Redis on 127.0.0.1:PORT keeping its
# append-only file in DIR (its log in LOGFILE, by default DIR/redis.log).
redis_flags() {
  REDIS_FLAGS=(--port "$1" --bind 127.0.0.1 --save '' --appendonly yes --appendfsync everysec
               --dir "$2" --logfile "${3:-$2/redis.log}" --daemonize no)
}

redis_answers() { [ "$(redis-cli -p "$1" ping 2>/dev/null)" = PONG ]; }

# wait_for_redis PORT PID: polls until the Redis answers; fails at once when its process has ended.
wait_for_redis() {
  until redis_answers "$1"; do
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.05
  done
}

# A loopback port nobody listens on now.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
