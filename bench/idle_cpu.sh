#!/usr/bin/env bash
# Idle CPU of the desktop game in a real window: the main menu, a match against the computer
# waiting for the person's throw, the same match paused behind the quit question, and a quick-rules
# match (its turning gate icons) waiting for a throw. Runs the game under Xvfb with software OpenGL (Mesa's
# llvmpipe), clicks through with xdotool, and reads the game's own CPU time from /proc.
# Usage: bench/idle_cpu.sh [SECONDS_PER_STATE]   (LUDO_BIN picks a built game; default
# build/release/ludo). Installs xvfb and xdotool when missing (as root; otherwise says so).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
bin="${LUDO_BIN:-./build/release/ludo}"

need=()
for p in xvfb xdotool libgl1-mesa-dri; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then echo "run: sudo apt-get install -y ${need[*]}"; exit 1; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
[ -x "$bin" ] || { echo "no game binary at $bin (build it first, or set LUDO_BIN)"; exit 1; }

work="$(mktemp -d)"
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

"$bin" --seed 1 --size 540x1170 --data-dir "$work/data" >"$work/log" 2>&1 &
game=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '^Ludo$' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the game window did not open:"; cat "$work/log"; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
# Percent of one core used by the game and by Xvfb over the next $seconds seconds.
measure() {
  local g0 x0 g1 x1
  g0="$(ticks "$game")"; x0="$(ticks "$xvfb")"
  sleep "$seconds"
  g1="$(ticks "$game")"; x1="$(ticks "$xvfb")"
  awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "game %.1f %% of a core (Xvfb %.1f %%)", 100 * g / hz / s, 100 * x / hz / s }'
}
# Clicks a point of the 1080 x 1920 canvas (origin at the centre, y up) in the 540 x 1170 window.
click_canvas() {
  local x y
  x="$(awk -v c="$1" 'BEGIN { printf "%d", 270 + c * 0.5 }')"
  y="$(awk -v c="$2" 'BEGIN { printf "%d", 585 - c * 0.5 }')"
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

sleep 3  # start-up and the menu's opening animations
echo "main menu:             $(measure)"

click_canvas 0 -320   # Play with Computer
sleep 1.5
click_canvas 130 -540  # Start (two seats, red)
sleep 4               # the board comes in; the person's dice waits for a throw
echo "match waiting a throw: $(measure)"
xdotool key --window "$window" Escape >/dev/null 2>&1 || true   # the quit question; the match waits behind it
sleep 1.5
echo "match paused:          $(measure)"
click_canvas -200 -170  # Yes: back to the main menu
sleep 2
click_canvas 175 -730   # Rules: Quick (the home-path gates turn while a seat has not captured)
sleep 1
click_canvas 0 -320     # Play with Computer
sleep 1.5
click_canvas 130 -540   # Start
sleep 4
echo "quick match waiting:   $(measure)"
xdotool key --window "$window" Escape >/dev/null 2>&1 || true
