#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of a match in progress: the game runs in a window
# under a virtual display for a fixed number of frames while xdotool plays a few of the player's
# moves with the mouse; the opponent answers by itself. Run from a configured build:
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/readme-screenshot.sh build/debug
set -eu
build=$1
game=$build/app/ropebox/ropebox
poles=$build/tests/app/ropebox/ropebox_pole_positions
out=$(dirname "$0")/../docs/screenshot.png
work=$(mktemp -d)
ALSOFT_DRIVERS=null "$game" --level 5 --data-dir "$work" --size 540x960 --fps 60 --screenshot "$out" --frames 2400 \
  >"$work/log.txt" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | head -n 1)
mapfile -t xy < <("$poles" poles 5 540 960)
drag() {  # pole index to pole index
  read -r x0 y0 <<<"${xy[$1]}"
  read -r x1 y1 <<<"${xy[$2]}"
  xdotool mousemove --window "$wid" "$x0" "$y0"; sleep 0.15; xdotool mousedown 1
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$wid" $((x0 + (x1 - x0) * i / 6)) $((y0 + (y1 - y0) * i / 6)); sleep 0.05
  done
  sleep 0.15; xdotool mouseup 1; sleep 4
}
sleep 2
for m in "0 1" "6 11" "12 13" "18 23" "7 8" "16 21"; do drag $m; done
wait $pid
echo "saved $out"
