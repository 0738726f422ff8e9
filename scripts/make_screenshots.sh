#!/usr/bin/env bash
# Makes the screenshots in docs/screenshots by replaying a script in the game itself (headless:
# no window or display needed). Usage: make_screenshots.sh [OUTPUT_FOLDER]; set LUDO_BIN to use a
# game binary you have built already.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
if [[ -z "${LUDO_BIN:-}" ]]; then
    bash scripts/ensure-deps.sh
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLUDO_WITH_BENCH=OFF >/dev/null
    cmake --build build/release --target ludo -j"$(nproc)"
    LUDO_BIN=./build/release/ludo
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

menu=Canvas/ChallengeUIHandler/MainMenu_Panel
setup=Canvas/ChallengeUIHandler/OfflineCanvas
play=World/OfflineGamePlayParent
playUi=Canvas/OfflineGamePlayUI

cat >"$work/screenshots.script" <<SCRIPT
# The main menu and the two setup panels.
at 1 screenshot $out/main_menu.png
touch path $menu/Button_PlayWithFriends
after 1 touch path $setup/LocalPanel/3p
touch path $setup/LocalPanel/1/Field/InputField
type Ann
after 0.5 screenshot $out/setup_friends.png
key escape
after 1 touch path $menu/Button_PlayWithComputer
after 1 touch path $setup/ComputerPanel/BG/4player
touch path $setup/ComputerPanel/BG/G
after 0.5 screenshot $out/setup_computer.png

# A four-seat match against the computer: play the person's seat as a person would, touching the
# dice and an offered token. With this seed, tokens share a square after seven turns.
touch path $setup/ComputerPanel/BG/Button_Start
repeat 7
  wait-until-idle
  touch-any $play/OfflineLudoBoard/Tokens_0
  touch-any $play/Player_0/DiceHandller
end
wait-until-idle
expect active BoardCanvas/OfflineGamePlaySeatsUI/TurnArrow_0
screenshot $out/match_four_seats.png

# Play on to the end of the match.
repeat 3000 until shown $playUi/WinnerPanel
  wait-until-idle
  touch-any $play/OfflineLudoBoard/Tokens_0
  touch-any $play/Player_0/DiceHandller
end
expect active $playUi/WinnerPanel
after 1 screenshot $out/winners.png
touch path $playUi/WinnerPanel/Button_Home
after 0.5 expect active $menu
SCRIPT

# Names in several scripts: right to left, joined, with conjuncts and emoji.
cat >"$work/names.script" <<SCRIPT
at 1 touch path $menu/Button_PlayWithFriends
after 1 touch path $setup/LocalPanel/4p
touch path $setup/LocalPanel/1/Field/InputField
type שרה כהן
touch path $setup/LocalPanel/2/Field/InputField
type محمد علي
touch path $setup/LocalPanel/3/Field/InputField
type क्षत्रिय 🎲
touch path $setup/LocalPanel/4/Field/InputField
type অর্পিতা ✨
after 0.5 screenshot $out/names_setup.png
touch path $setup/LocalPanel/Button_Start
wait-until-idle
screenshot $out/names_match.png
SCRIPT

# A wide window: the board as tall as the screen, the seat cards beside it.
cat >"$work/landscape.script" <<SCRIPT
at 1 touch path $menu/Button_PlayWithComputer
after 1 touch path $setup/ComputerPanel/BG/4player
touch path $setup/ComputerPanel/BG/Button_Start
repeat 7
  wait-until-idle
  touch-any $play/OfflineLudoBoard/Tokens_0
  touch-any $play/Player_0/DiceHandller
end
wait-until-idle
screenshot $out/landscape_match.png
SCRIPT

"$LUDO_BIN" --seed 1 --size 540x1170 --data-dir "$work/data" --script "$work/screenshots.script"
"$LUDO_BIN" --seed 1 --size 540x1170 --data-dir "$work/data-names" --script "$work/names.script"
"$LUDO_BIN" --seed 1 --size 1280x720 --data-dir "$work/data-wide" --script "$work/landscape.script"
echo "screenshots written to $out:"
ls "$out"
