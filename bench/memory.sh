#!/usr/bin/env bash
# Peak resident memory (max RSS, from /usr/bin/time) of
#  - the desktop game through a whole four-seat match against the computer, drawn the whole way
#    (a replay script on the software renderer, screenshots as in the README);
#  - the simulator over 1,000, 10,000 and 100,000 matches (it must stay flat).
#   bash bench/memory.sh [BUILD_DIR] [--quick]   (--quick: the simulator up to 10,000 matches only)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"; quick="${2:-}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
menu=Canvas/ChallengeUIHandler/MainMenu_Panel
setup=Canvas/ChallengeUIHandler/OfflineCanvas
play=World/OfflineGamePlayParent
playUi=Canvas/OfflineGamePlayUI
cat >"$work/match.script" <<SCRIPT
at 1 screenshot $work/menu.png
touch path $menu/Button_PlayWithComputer
after 1 touch path $setup/ComputerPanel/BG/4player
touch path $setup/ComputerPanel/BG/Button_Start
repeat 3000 until shown $playUi/WinnerPanel
  wait-until-idle
  screenshot $work/turn.png
  touch-any $play/OfflineLudoBoard/Tokens_0
  touch-any $play/Player_0/DiceHandller
end
expect active $playUi/WinnerPanel
after 1 screenshot $work/winners.png
SCRIPT
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
echo "game, four-seat match drawn to the end: $(peak "$build/ludo" --seed 1 --size 540x1170 --data-dir "$work/data" --script "$work/match.script") KB"
echo "game, first frame (--screenshot --at 0): $(peak "$build/ludo" --seed 1 --data-dir "$work/data" --screenshot "$work/s.png" --at 0) KB"
counts=(1000 10000 100000); [ "$quick" = "--quick" ] && counts=(1000 10000)
for n in "${counts[@]}"; do
  echo "ludo-sim scene engine, $n matches (2 seats, quick rules): $(peak "$build/ludo-sim" --matches "$n" --players 2 --mode quick --policy computer) KB"
done
for n in "${counts[@]}"; do
  echo "ludo-sim rules engine, $n matches (4 seats, classic): $(peak "$build/ludo-sim" --engine rules --matches "$n" --players 4 --policy computer) KB"
done
