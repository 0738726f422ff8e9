#!/usr/bin/env bash
# The kept match survives a killed game: the real program plays matches and levels from replay
# scripts (headless, on the fast clock) and is killed with SIGKILL at a random moment, again and
# again; each next run continues the kept match through "Continue" when there is one (else it
# starts a new match or level). Fails when a kept file is ever refused, set aside or not rebuilt
# as kept, when "Continue" is missing while a file is kept, when temporaries of killed saves pile
# up, or when a run fails on its own.
#
#   bash scripts/kill_test.sh build/release/ludo          # 50 kills (LUDO_KILLS=N for more)
#   bash scripts/kill_test.sh build/release/ludo 1000
set -euo pipefail

ludo="${1:?usage: kill_test.sh LUDO_BINARY [KILLS]}"
kills="${2:-${LUDO_KILLS:-50}}"
work="$(mktemp -d "${TMPDIR:-/tmp}/ludo-kill.XXXXXX")"
trap 'rm -rf "$work"' EXIT
data="$work/data"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

menu=Canvas/ChallengeUIHandler/MainMenu_Panel
setup=Canvas/ChallengeUIHandler/OfflineCanvas
board=World/OfflineGamePlayParent

# Plays the classic match on the board to its end: every seat's tokens and dice are touched
# when they take a touch (computer seats take none).
play_classic() {
  cat <<EOF
repeat 4000 until shown Canvas/OfflineGamePlayUI/WinnerPanel
  wait-until-idle
  touch-any $board/OfflineLudoBoard/Tokens_0
  touch-any $board/OfflineLudoBoard/Tokens_1
  touch-any $board/OfflineLudoBoard/Tokens_2
  touch-any $board/OfflineLudoBoard/Tokens_3
  touch-any $board/Player_0/DiceHandller
  touch-any $board/Player_1/DiceHandller
  touch-any $board/Player_2/DiceHandller
  touch-any $board/Player_3/DiceHandller
end
EOF
}
play_level() {
  cat <<EOF
repeat 300 until shown Canvas/ChallengeGamePlayUI/WinPanel
  wait-until-idle
  touch-any World/GamePlay/ChallengeDice
  wait-until-idle
  touch-any World/GamePlay/Board/Tokens
end
EOF
}

{ echo "touch path $menu/RuleSet/Classic"
  echo "touch path $menu/Button_PlayWithComputer"
  echo "touch path $setup/ComputerPanel/BG/4player"
  echo "touch path $setup/ComputerPanel/BG/Button_Start"
  play_classic; } >"$work/new0.script"
{ echo "touch path $menu/RuleSet/Quick"
  echo "touch path $menu/Button_PlayWithComputer"
  echo "touch path $setup/ComputerPanel/BG/3player"
  echo "touch path $setup/ComputerPanel/BG/G"
  echo "touch path $setup/ComputerPanel/BG/Button_Start"
  play_classic; } >"$work/new1.script"
{ echo "touch path $menu/RuleSet/Classic"
  echo "touch path $menu/Button_PlayWithFriends"
  echo "touch path $setup/LocalPanel/2p"
  echo "touch path $setup/LocalPanel/Button_Start"
  play_classic; } >"$work/new2.script"
{ echo "touch path $menu/Button_Challenges"
  echo "after 1.5 touch path Canvas/ChallengeUIHandler/Level_Screen/Scroll View/Viewport/Content/Level_1"
  play_level; } >"$work/new3.script"
{ echo "at 0.2 touch path $menu/Button_Continue"
  echo "expect active $board"
  play_classic; } >"$work/continue_classic.script"
{ echo "at 0.2 touch path $menu/Button_Continue"
  echo "expect active World/GamePlay"
  play_level; } >"$work/continue_level.script"

# A random pause of 0 to 149 ms: a whole match takes about two tenths of a second here.
pause() { printf '0.%03d' $((RANDOM % 150)); }

fail() {
  echo "kill test: $*" >&2
  [ -f "$work/err" ] && sed 's/^/  | /' "$work/err" >&2
  exit 1
}

check_run() {
  if grep -E "could not be continued|not rebuilt as it was kept|could not be saved|could not be removed" "$work/err" >/dev/null; then
    fail "run $1 reported a problem with the kept match"
  fi
  if compgen -G "$data/resume.json.bad-*" >/dev/null; then fail "run $1 set a kept file aside"; fi
  # Each start removes the temporaries that killed saves left: at most the last run's few remain.
  local left=0
  [ -d "$data" ] && left=$(find "$data" -maxdepth 1 -name '*.tmp-*' | wc -l)
  if [ "$left" -gt 2 ]; then fail "run $1 left $left temporary files beside the kept files"; fi
}

start=$(date +%s%N)
killed=0 continued=0 started=0 ended=0
run=0
# Each pass starts the game once; most passes end in a kill, some runs finish first.
while [ "$killed" -lt "$kills" ]; do
  run=$((run + 1))
  if [ -f "$data/resume.json" ]; then
    if grep -q '"kind": "level"' "$data/resume.json"; then script=continue_level; else script=continue_classic; fi
    continued=$((continued + 1))
  else
    script="new$((run % 4))"
    started=$((started + 1))
  fi
  "$ludo" --seed "$run" --data-dir "$data" --script "$work/$script.script" >/dev/null 2>"$work/err" &
  pid=$!
  sleep "$(pause)"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  case "$status" in
    0) ended=$((ended + 1)) ;;
    137) killed=$((killed + 1)) ;;
    *) fail "run $run ($script) failed with exit status $status" ;;
  esac
  check_run "$run"
done

# The last kept match, if any, is played to its end without a kill.
if [ -f "$data/resume.json" ]; then
  if grep -q '"kind": "level"' "$data/resume.json"; then script=continue_level; else script=continue_classic; fi
  "$ludo" --data-dir "$data" --script "$work/$script.script" >/dev/null 2>"$work/err" || fail "the last run ($script) failed"
  check_run last
  continued=$((continued + 1))
fi
ms=$((($(date +%s%N) - start) / 1000000))
printf 'kill test: %d kills, %d continues, %d new matches or levels, %d runs ended on their own, %d.%03d s\n' \
  "$killed" "$continued" "$started" "$ended" $((ms / 1000)) $((ms % 1000))
