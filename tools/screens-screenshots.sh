#!/usr/bin/env bash
# Makes the pictures of the screens around the match in docs/screens/: the advert card, the
# settings screen (music switched off), the coin shop (60 coins, one speed level bought), a won
# level's coins flying to the counter, the loader, the consent screen, the rate prompt and the
# erase confirmation. Each is the desktop game opened on that screen with --open (or, for the
# loader, a few frames after start).
# Run from a configured build:
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/screens-screenshots.sh build/release
set -eu
build=$1
game=$build/app/ropebox/ropebox
out=$(dirname "$0")/../docs/screens
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot() {  # name, frames, then the game's options
  local name=$1 frames=$2
  shift 2
  mkdir -p "$work/$name"
  if [ "$name" = settings ]; then printf '{"Level": 4, "MusicVolume": 0}\n' >"$work/$name/settings.json"; fi
  if [ "$name" = shop ]; then printf '{"Level": 4, "Money": 60, "SpeedLevel": 1}\n' >"$work/$name/settings.json"; fi
  if [ "$name" = coin-flight ]; then printf '{"Level": 4, "Money": 35}\n' >"$work/$name/settings.json"; fi
  ALSOFT_DRIVERS=null "$game" --data-dir "$work/$name" --size 540x960 --mute --screenshot "$out/$name.png" \
    --frames "$frames" "$@" >"$work/$name.log" 2>&1
  echo "saved $out/$name.png"
}
shot advert-card 150 --level 4 --open advert
shot settings 100 --open settings
shot shop 100 --open shop
shot coin-flight 106 --open coins
shot loader 8 --level 4
shot consent 100 --level 4 --open consent
shot rate-prompt 100 --level 4 --open rate
shot erase-confirm 100 --level 4 --open erase
