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
# One turn of the person's seat, played as a person would: an offered token, else the dice.
person_turn="  wait-until-idle
  touch-any $play/OfflineLudoBoard/Tokens_0
  touch-any $play/Player_0/DiceHandller"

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
touch path $setup/ComputerPanel/BG/Hard
after 0.5 screenshot $out/setup_computer.png
# The match below plays against the Easy computer, as it always has.
touch path $setup/ComputerPanel/BG/Easy

# A four-seat match against the computer: play the person's seat as a person would, touching the
# dice and an offered token. With this seed, tokens share a square after seven turns.
touch path $setup/ComputerPanel/BG/Button_Start
repeat 7
$person_turn
end
wait-until-idle
expect active BoardCanvas/OfflineGamePlaySeatsUI/TurnArrow_0
screenshot $out/match_four_seats.png

# Play on to the end of the match.
repeat 3000 until shown $playUi/WinnerPanel
$person_turn
end
expect active $playUi/WinnerPanel
after 1 screenshot $out/winners.png

# The same match again, up to the first throw that offers the person a choice of tokens.
touch path $playUi/WinnerPanel/Button_PlayAgain
repeat 400 until shown $play/OfflineLudoBoard/Tokens_0/Player_0_Token0/Token 0_Sprite/AnimChip
  touch-any $play/Player_0/DiceHandller
  wait-until-idle
end
expect active $play/OfflineLudoBoard/Tokens_0/Player_0_Token0/Token 0_Sprite/AnimChip
after 0.35 screenshot $out/offered_tokens.png
touch-any $play/OfflineLudoBoard/Tokens_0
wait-until-idle

# A seat taken out of the match: its card greyed, its name in the middle, "Left".
touch path BoardCanvas/OfflineGamePlaySeatsUI/Profile_2/Button_RemovePlayerFromBoard
after 0.3 touch path $playUi/RemovePlayerConfirmationPanel/Panel_RemoveConfirmationDialogue/Button_Yes
wait-until-idle
after 0.5 screenshot $out/seat_left.png
key escape
after 0.5 touch path Canvas/ChallengeUIHandler/Quit_Panel/BG/Button_Yes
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

# The Rules page from the computer panel, and a match of two against two played to its end.
cat >"$work/house.script" <<SCRIPT
at 1 touch path $menu/Button_PlayWithComputer
after 1 touch path $setup/ComputerPanel/BG/4player
touch path $setup/ComputerPanel/BG/Button_Rules
after 0.5 touch path $setup/RulesPanel/Card/Rule_blocks
touch path $setup/RulesPanel/Card/Rule_teams
touch path $setup/RulesPanel/Card/Speed_fast
after 0.5 screenshot $out/rules_page.png
touch path $setup/RulesPanel/Card/Button_Done
after 0.5 touch path $setup/ComputerPanel/BG/Button_Start
repeat 3000 until shown $playUi/WinnerPanel
  wait-until-idle
  touch-any $play/OfflineLudoBoard
  touch-any $play/Player_0/DiceHandller
end
expect active $playUi/WinnerPanel
after 1 screenshot $out/winners_teams.png
SCRIPT

# A wide window: the board as tall as the screen, the seat cards beside it.
cat >"$work/landscape.script" <<SCRIPT
at 1 touch path $menu/Button_PlayWithComputer
after 1 touch path $setup/ComputerPanel/BG/4player
touch path $setup/ComputerPanel/BG/Button_Start
repeat 7
$person_turn
end
wait-until-idle
screenshot $out/landscape_match.png
SCRIPT

"$LUDO_BIN" --seed 1 --size 540x1170 --data-dir "$work/data" --script "$work/screenshots.script"
"$LUDO_BIN" --seed 1 --size 540x1170 --data-dir "$work/data-names" --script "$work/names.script"
"$LUDO_BIN" --seed 1 --size 1280x720 --data-dir "$work/data-wide" --script "$work/landscape.script"
"$LUDO_BIN" --seed 1 --size 540x1170 --data-dir "$work/data-house" --script "$work/house.script"

# Challenge levels, with twelve levels already won. The debug dice throws chosen faces; its panel
# hides while a throw is in play, so the pictures show the game as a player sees it.
level=Canvas/ChallengeGamePlayUI
list="Canvas/ChallengeUIHandler/Level_Screen/Scroll View/Viewport/Content"
mkdir -p "$work/levels"
cat >"$work/levels/settings.json" <<JSON
{"currentLevel": 12, "StarString": "323123312321", "sound_status": 1}
JSON
cat >"$work/levels.script" <<SCRIPT
at 1 touch path $menu/Button_Challenges
after 1.5 screenshot $out/level_list.png
touch path $list/Level_13
after 1.5 touch path $level/DebugPanel/Face_5
after 0.6 touch path $level/UpperPanel/Button_Hint
after 0.3 screenshot $out/level_play.png
touch-any World/GamePlay/Board/Tokens
wait-until-idle
touch path $level/UpperPanel/Button_Home
after 0.5 touch path $menu/Button_Challenges
after 1.5 touch path $list/Level_5
after 1.5 touch path $level/DebugPanel/Face_5
after 0.5 touch-any World/GamePlay/Board/Tokens
after 2.5 expect active $level/overPanel
screenshot $out/level_failed.png
touch path $level/overPanel/BG/Button_Home
after 0.5 touch path $menu/Button_Challenges
after 1.5 touch path $list/Level_1
repeat 40 until shown $level/WinPanel
  after 1 touch-any World/GamePlay/ChallengeDice
  after 0.5 touch-any World/GamePlay/Board/Tokens
  wait-until-idle
end
expect active $level/WinPanel
screenshot $out/level_won.png
SCRIPT
"$LUDO_BIN" --seed 2 --size 540x1170 --data-dir "$work/levels" --debug-dice --script "$work/levels.script"

# A level left after a throw, and the next start: the main menu offers to continue it.
cat >"$work/continue.script" <<SCRIPT
at 1 touch path $menu/Button_Challenges
after 1.5 touch path $list/Level_1
after 1.5 touch path World/GamePlay/ChallengeDice
wait-until-idle
SCRIPT
"$LUDO_BIN" --seed 4 --size 540x1170 --data-dir "$work/continue" --script "$work/continue.script"
"$LUDO_BIN" --seed 4 --size 540x1170 --data-dir "$work/continue" --screenshot "$out/continue.png" --at 1
echo "screenshots written to $out:"
ls "$out"
