#!/usr/bin/env bash
# Makes the online screenshots in docs/screenshots (the create panel, the lobby with its code, a
# match with the turn clock, the dice check on the winners panel): starts its own redis-server
# and ludo-server on free loopback ports, replays scripts in the game (headless), stops both.
# Usage: online_screenshots.sh [OUTPUT_FOLDER]; LUDO_BIN and LUDO_SERVER name built programs.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
bin="${LUDO_BIN:-./build/release/ludo}"
server="${LUDO_SERVER:-./build/release/ludo-server}"
work="$(mktemp -d)"
source scripts/redis_local.sh
redis_port=$(free_port)
game_port=$(free_port)
redis_flags "$redis_port" "$work"
redis-server "${REDIS_FLAGS[@]}" &
redis_pid=$!
server_pid=
trap 'kill $server_pid $redis_pid 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
wait_for_redis "$redis_port" "$redis_pid" || { echo "redis-server did not start" >&2; exit 1; }
"$server" --port "$game_port" --redis "127.0.0.1:$redis_port" >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 200); do curl -sf "http://127.0.0.1:$game_port/health" >/dev/null && break; sleep 0.05; done
mkdir -p "$out"

ui=Canvas/ChallengeUIHandler
play=World/OfflineGamePlayParent
# Runs frames until PATH shows (the server answers in real time, the clock here is fast).
wait_for() { printf 'repeat 1000000 until shown %s\n  after 0.01 expect active Canvas\nend\n' "$1"; }

run() {  # run NAME: the script in $work/NAME.script, with a data folder of its own
    mkdir -p "$work/$1"
    printf '{"online_server": "ws://127.0.0.1:%s/"}\n' "$game_port" >"$work/$1/settings.json"
    "$bin" --seed 3 --size 540x1170 --data-dir "$work/$1" --script "$work/$1.script"
}

cat >"$work/lobby.script" <<SCRIPT
at 1 touch path $ui/MainMenu_Panel/Button_PlayOnline
after 0.5 touch path $ui/OnlinePanel/Card/Button_CreateRoom
after 0.5 touch path $ui/OnlineCreatePanel/Card/Seats_3
touch path $ui/OnlineCreatePanel/Card/Computers_1
touch path $ui/OnlineCreatePanel/Card/Field_Name/InputField
type Ana
after 0.5 screenshot $out/online_create.png
touch path $ui/OnlineCreatePanel/Card/Button_Create
$(wait_for $ui/OnlineLobbyPanel/Card/Seat_1)
after 0.5 screenshot $out/online_lobby.png
SCRIPT
run lobby

cat >"$work/match.script" <<SCRIPT
at 1 touch path $ui/MainMenu_Panel/Button_PlayOnline
after 0.5 touch path $ui/OnlinePanel/Card/Button_CreateRoom
after 0.5 touch path $ui/OnlineCreatePanel/Card/Seats_4
touch path $ui/OnlineCreatePanel/Card/Computers_3
touch path $ui/OnlineCreatePanel/Card/Field_Name/InputField
type Ana
touch path $ui/OnlineCreatePanel/Card/Button_Create
$(wait_for $ui/OnlineLobbyPanel/Card/Seat_3)
after 0.5 touch path $ui/OnlineLobbyPanel/Card/Button_Start
$(wait_for $play)
repeat 40
  repeat 1000000 until shown $play/Player_0/DiceHandller
    after 0.01 expect active Canvas
  end
  after 0.3 touch-any $play/OfflineLudoBoard/Tokens_0
  touch-any $play/Player_0/DiceHandller
  after 0.2 expect active Canvas
end
repeat 1000000 until shown $play/Player_0/DiceHandller
  after 0.01 expect active Canvas
end
after 0.3 screenshot $out/online_match.png
repeat 1000000 until shown Canvas/OfflineGamePlayUI/WinnerPanel
  touch-any $play/OfflineLudoBoard/Tokens_0
  touch-any $play/Player_0/DiceHandller
  after 0.05 expect active Canvas
end
after 1 screenshot $out/online_winners.png
SCRIPT
run match
echo "online screenshots in $out"
