#!/usr/bin/env bash
# Makes docs/screens/shop.png, the coin shop as a player opens it: the game starts on level 4 with
# 60 coins and one speed level bought, and xdotool taps the HUD's coin pill. Run from a configured
# build:
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/shop-screenshot.sh build/release
set -eu
build=$1
game=$build/app/ropebox/ropebox
out=$(dirname "$0")/../docs/screens/shop.png
work=$(mktemp -d)
mkdir -p "$(dirname "$out")"
printf '{\n  "ConquerAreaTut": 1,\n  "CreateRopeTut": 1,\n  "Level": 4,\n  "Money": 60,\n  "SpeedLevel": 1\n}\n' \
  >"$work/settings.json"
ALSOFT_DRIVERS=null "$game" --data-dir "$work" --size 540x960 --fps 60 --mute --screenshot "$out" --frames 300 \
  >"$work/log.txt" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^ropebox$' | head -n 1)
sleep 2
# The coin pill's centre: (180, 330) on the 1080 x 1920 canvas, halved for the 540 x 960 window.
xdotool mousemove --window "$wid" 90 165; sleep 0.2; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait $pid
rm -rf "$work"
echo "saved $out"
