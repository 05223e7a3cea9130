#!/usr/bin/env bash
# Installs the Debian packages ropebox builds and tests with (through sudo when not root).
# --web adds what the web build and its browser tests need: emscripten, fonttools (the font cut for
# the page), chromium, and node with npm (playwright-core comes from npm, see tests/web).
set -euo pipefail
packages=(build-essential cmake pkg-config python3 clang-format
          libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri libopenal-dev libstb-dev
          nlohmann-json3-dev fonts-dejavu-core fonts-league-spartan libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth xdotool clang libclang-rt-14-dev libtcmalloc-minimal4)
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten fonttools chromium)
  # A node that already has its own npm is used as it is; otherwise Debian's.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${missing[@]}"
