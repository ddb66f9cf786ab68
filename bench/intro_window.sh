#!/usr/bin/env bash
# bench/intro_window.sh [BUILD_DIR] [WIDTHxHEIGHT]: the processor time the
# game takes in a real window (Xvfb, so drawn in software) while the intro
# plays, from 2 s to 32 s after start, against the same window showing the
# still landing screen afterwards for as long (the same run). Goal: the intro
# at most 10 % of a core. The screen size chooses the window: 1280x1024 gives
# 480 x 720, 1920x1200 gives 640 x 960. SDL_RENDER_DRIVER, when set, is
# passed on. Needs Xvfb (Debian: xvfb).
set -euo pipefail
build=${1:-build}
screen=${2:-1280x1024}
program=$(cd "$build" && pwd)/lastwords
command -v Xvfb >/dev/null || { echo "intro_window: needs Xvfb (apt-get install xvfb)"; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${screen}x24" 3>"$work/display" 2>/dev/null &
xvfb=$!
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
SDL_AUDIODRIVER=dummy "$program" --data-dir "$work/data" >"$work/log" 2>&1 &
game=$!
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
share() { echo "scale=1; ($2 - $1) * 100 / ($(getconf CLK_TCK) * 30)" | bc; }
sleep 2; a=$(ticks)
sleep 30; b=$(ticks)
sleep 2; c=$(ticks)
sleep 30; d=$(ticks)
intro=$(share "$a" "$b")
still=$(share "$c" "$d")
echo "intro_window ($screen screen): intro ${intro} % of a core; still landing screen ${still} % of a core"
grep -h "host: OpenGL" "$work/log" || true
