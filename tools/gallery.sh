#!/usr/bin/env bash
# Makes the pictures of docs/gallery/ from the real game: one level of every environment group, a
# board with captures of both sides, the player's own captures, the opponent's hand pulling its
# rope, the tutorial's pointing hand, a chain board and a close look at its chains, a streak
# celebration, the fade into the next level, and the won and lost panels. Each picture is one run of the game in a window under a virtual display
# while xdotool plays the player's moves with the mouse. Run from a configured build, for every
# picture or only the named ones:
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/gallery.sh build/release [captures snow ...]
set -eu
build=$1
shift
only=" $* "
game=$build/app/ropebox/ropebox
poles=$build/tests/app/ropebox/ropebox_pole_positions
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../docs/gallery
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Copies of the game's data: an opponent that pulls its rope slowly, so a picture can catch its
# hand, and one that answers at once, so that many moves fit in one run.
cp -r "$here/../data" "$work/slowhand"
sed -i 's/"_RopeDrawTime": [0-9.]*/"_RopeDrawTime": 8/' "$work/slowhand/game.json"
cp -r "$here/../data" "$work/fast"
sed -i 's/"_RopeDrawTime": [0-9.]*/"_RopeDrawTime": 0.3/; s/"_DrawDelay": {[^}]*}/"_DrawDelay": {"min": 0.2, "max": 0.3}/' \
  "$work/fast/game.json"
wait_after=3.5

# One rope drawn as a player draws it: press on a pole, slide to the other in six steps, let go.
drag() {  # window x0 y0 x1 y1
  local wid=$1 x0=$2 y0=$3 x1=$4 y1=$5 i
  xdotool mousemove --window "$wid" "$x0" "$y0" || true; sleep 0.15; xdotool mousedown 1 || true
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$wid" $((x0 + (x1 - x0) * i / 6)) $((y0 + (y1 - y0) * i / 6)) || true; sleep 0.05
  done
  sleep 0.15; xdotool mouseup 1 || true
}

shot() {  # name level frames data-folder moves...
  local name=$1 level=$2 frames=$3 data=$4
  shift 4
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || return 0
  rm -rf "$work/save"
  mkdir -p "$work/save"
  # Tutorials already seen, so that their overlays do not cover the board (the tutorial shot
  # itself plays level 1 fresh).
  if [ "$level" != 1 ]; then
    printf '{"Level": %d, "UndoTutorial": 1, "ExtraStepsTutorial": 1}\n' "$level" >"$work/save/settings.json"
  fi
  ROPEBOX_DATA=$data ALSOFT_DRIVERS=null "$game" --level "$level" --data-dir "$work/save" --size 540x960 \
    --fps 60 --mute --screenshot "$out/$name.png" --frames "$frames" >"$work/$name.log" 2>&1 &
  local pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | head -n 1)
  local xy
  mapfile -t xy < <(ROPEBOX_DATA=$data "$poles" poles "$level" 540 960)
  sleep 2
  for m in "$@"; do
    local a b x0 y0 x1 y1
    read -r a b <<<"$m"
    read -r x0 y0 <<<"${xy[$a]}"
    read -r x1 y1 <<<"${xy[$b]}"
    drag "$wid" "$x0" "$y0" "$x1" "$y1"; sleep "$wait_after"
  done
  wait "$pid"
  echo "saved $out/$name.png"
}

data=$here/../data
shot meadow 5 1500 "$data" "0 1" "6 11" "12 13" "18 23" "7 8"
shot beach 8 1500 "$data" "0 1" "6 7" "12 13"
shot autumn-chain 12 1500 "$data" "0 1" "7 8" "14 15" "20 21"
shot snow 18 1500 "$data" "0 1" "6 7" "12 13"
wait_after=1.6
shot captures 5 2400 "$work/fast" "6 7" "15 20" "15 16" "23 24" "18 19" "12 13" "10 15" "1 6" "10 11" "13 14" \
  "19 24" "0 1" "8 13" "17 18" "18 23" "22 23" "2 7" "11 16" "7 12" "4 9" "21 22" "12 17"
wait_after=3.5
shot opponent-hand 5 560 "$work/slowhand" "0 1"
shot tutorial-hand 1 150 "$data"
shot largest 30 1500 "$data" "0 1" "9 10" "18 19"
# A match played move by move against the opponent of a fixed seed: after each move that passes the
# turn, wait (in the game's debug log) for the turn to come back to the player, however many moves
# the opponent makes; after a capture the player moves again. The picture is the run's last frame, once it has settled.
played() {  # name level frames data-folder settings-json moves ("a b" or "a b reply")...
  local name=$1 level=$2 frames=$3 data=$4 settings=$5
  shift 5
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || return 0
  rm -rf "$work/save"
  mkdir -p "$work/save"
  printf '%s\n' "$settings" >"$work/save/settings.json"
  ROPEBOX_LOG=debug ROPEBOX_DATA=$data ALSOFT_DRIVERS=null "$game" --level "$level" --seed 1 --data-dir "$work/save" \
    --size 540x960 --fps 60 --mute --screenshot "$out/$name.png" --frames "$frames" >"$work/$name.log" 2>&1 &
  local pid=$!
  local wid xy
  wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | head -n 1)
  mapfile -t xy < <(ROPEBOX_DATA=$data "$poles" poles "$level" 540 960)
  sleep 3
  # The window found first may be one the game closes again while it starts: look once more.
  wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | tail -n 1)
  for m in "$@"; do
    local a b reply before x0 y0 x1 y1
    read -r a b reply <<<"$m"
    before=$(grep -c 'match: turn: player' "$work/$name.log" || true)
    read -r x0 y0 <<<"${xy[$a]}"
    read -r x1 y1 <<<"${xy[$b]}"
    drag "$wid" "$x0" "$y0" "$x1" "$y1"
    if [ "${reply:-}" = reply ]; then
      # The turn comes back once the opponent's last move (it moves again after a capture) is in.
      timeout 180 bash -c "until [ \$(grep -c 'match: turn: player' '$work/$name.log') -gt $before ]; do sleep 0.3; done" || true
      sleep 0.5
    else
      sleep "${CAPTURE_WAIT:-2}"
    fi
  done
  wait "$pid"
  echo "saved $out/$name.png"
}

tutorials_done='"CreateRopeTut": 1, "ConquerAreaTut": 1, "UndoTutorial": 1, "ExtraStepsTutorial": 1'
# The player's own captures: level 1, two squares in blue after the opponent's two replies.
played player-capture 1 1500 "$data" "{\"Level\": 1, $tutorials_done}" "0 1 reply" "3 6 reply" "0 3 reply" "1 4" "2 5"
# Level 1 lost on a tie: the player gives two squares away and takes the last two; the lost panel
# with both final scores (2 : 2).
played lost-panel 1 4200 "$data" "{\"Level\": 1, $tutorials_done}" "0 1 reply" "0 3 reply" "1 4 reply" \
  "3 6 reply" "6 7" "7 8"
# A close look at the chains of level 12: the camera of a copy of the data stands a third as far
# from the board.
cp -r "$here/../data" "$work/near"
sed -i 's/"position": \[0.0, 31.0746, -16.2079\]/"position": [0.0, 10.3, -5.05]/' "$work/near/levels/level12.json"
shot chain-closeup 12 1500 "$work/near" "14 15" "20 21" "14 20"
# The top rung of the streak ladder, a half second into its word and its confetti (the
# celebration starts a second into the match), and the fade into the next level, half way.
celebrated() {  # name frames option
  [ "$only" = "  " ] || [[ "$only" == *" $1 "* ]] || return 0
  rm -rf "$work/save"
  mkdir -p "$work/save"
  printf '{"Level": 5, "UndoTutorial": 1, "ExtraStepsTutorial": 1}\n' >"$work/save/settings.json"
  ALSOFT_DRIVERS=null "$game" --level 5 --seed 1 --data-dir "$work/save" --size 540x960 --mute --open "$3" \
    --screenshot "$out/$1.png" --frames "$2" >"$work/$1.log" 2>&1
  echo "saved $out/$1.png"
}
celebrated celebration 114 celebration
celebrated level-fade 91 next-level
# The won panel: level 1 played to a win, its final scores over the leaderboard.
if [ "$only" = "  " ] || [[ "$only" == *" won-panel "* ]]; then
  # A drawing machine that keeps up with the game needs shorter waits than the script's own.
  OUT="$out/won-panel.png" REPLY_WAIT=${REPLY_WAIT:-5} CAPTURE_WAIT=${CAPTURE_WAIT:-4} "$here/leaderboard-screenshot.sh" "$build"
fi
