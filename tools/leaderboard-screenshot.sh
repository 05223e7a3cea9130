#!/usr/bin/env bash
# Makes docs/screens/leaderboard.png: the leaderboard after a won level in the desktop game. The game
# runs in a window under a virtual display with a fixed seed while xdotool plays the first level
# (its tutorial moves, then the squares the opponent gives away) with the mouse, and the game saves
# the picture after its last frame, once the leaderboard has scrolled past the overtaken places.
# Run from a configured build (OUT names another picture, as tools/gallery.sh does for the won panel):
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/leaderboard-screenshot.sh build/release
set -eu
build=$1
frames=${2:-4000}
game=$build/app/ropebox/ropebox
poles=$build/tests/app/ropebox/ropebox_pole_positions
out=${OUT:-$(dirname "$0")/../docs/screens/leaderboard.png}
work=$(mktemp -d)
ROPEBOX_LOG=debug ALSOFT_DRIVERS=null "$game" --level 1 --seed 1 --mute --data-dir "$work" --size 540x960 --fps 60 \
  --screenshot "$out" --frames "$frames" >"$work/log.txt" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | head -n 1)
mapfile -t xy < <("$poles" poles 1 540 960)
replies() { grep -c 'opponent turn: moving in' "$work/log.txt" || true; }
drag() {  # pole index to pole index
  read -r x0 y0 <<<"${xy[$1]}"
  read -r x1 y1 <<<"${xy[$2]}"
  xdotool mousemove --window "$wid" "$x0" "$y0"; sleep 0.15; xdotool mousedown 1
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$wid" $((x0 + (x1 - x0) * i / 6)) $((y0 + (y1 - y0) * i / 6)); sleep 0.05
  done
  sleep 0.15; xdotool mouseup 1
}
# A screenshot run steps 1/60 s of game time per frame, which a software renderer on a busy machine
# draws several times slower than real time: after a move that passes the turn, wait for the
# opponent's turn to begin (the game's debug log says so) and then for its reply; after a capture
# the player moves again.
move() {  # pole, pole, "reply" when the opponent answers
  local before
  before=$(replies)
  drag "$1" "$2"
  if [ "${3:-}" = reply ]; then
    timeout 120 bash -c "until [ \$(grep -c 'opponent turn: moving in' '$work/log.txt') -gt $before ]; do sleep 0.5; done"
    sleep "$reply_wait"
  else
    sleep "$capture_wait"
  fi
}
reply_wait=${REPLY_WAIT:-25}
capture_wait=${CAPTURE_WAIT:-15}
sleep 10
# The window found first may be one the game closes again while it starts: look once more.
wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | tail -n 1)
move 0 1 reply; move 0 3 reply; move 1 4
move 5 8 reply; move 7 8 reply; move 6 7; move 4 5; move 2 5
timeout 120 bash -c "until grep -q 'game finished: won' '$work/log.txt'; do sleep 0.5; done" ||
  { echo "the level was not won: see $work/log.txt" >&2; exit 1; }
# The won panel opens 1.7 s after the last capture and the list scrolls for under three seconds;
# the picture shows where it stops: the six places above the player's highlighted row.
wait $pid || true
echo "saved $out"
