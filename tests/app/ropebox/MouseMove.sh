#!/usr/bin/env bash
# Plays one move with real mouse events: starts the game in a window (under a virtual display), drags
# from a pole to its neighbour with xdotool, and expects the turn to pass to the opponent.
set -u
game=$1 poles=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
ROPEBOX_LOG=debug ALSOFT_DRIVERS=null "$game" --level 5 --data-dir "$work/data" --size 540x960 \
  >"$work/log.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | head -n 1)
[ -n "$wid" ] || { echo "no game window"; cat "$work/log.txt"; exit 1; }
read -r x0 y0 < <("$poles" poles 5 540 960 | sed -n 1p)
read -r x1 y1 < <("$poles" poles 5 540 960 | sed -n 2p)
sleep 2  # the start screen gives way to the match
xdotool mousemove --window "$wid" "$x0" "$y0"
sleep 0.2
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$wid" $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8))
  sleep 0.05
done
sleep 0.2
xdotool mouseup 1
for _ in $(seq 1 40); do
  grep -q "opponent turn" "$work/log.txt" && { echo "the move was played; the opponent's turn began"; exit 0; }
  sleep 0.25
done
echo "the drag from ($x0,$y0) to ($x1,$y1) did not play a move"
tail -n 30 "$work/log.txt"
exit 1
