#!/usr/bin/env bash
# Builds the game for the browser (the `web` preset) and serves the page on this machine only:
#   ./scripts/web.sh              # http://127.0.0.1:8080/
#   ./scripts/web.sh --port 9000
# Open the printed address in a browser (a phone-sized window, or the device toolbar's phone view).
# Installs what it needs first (scripts/setup.sh --web). Ctrl-C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option \"$1\" (see --help)" >&2; exit 2 ;;
  esac
done
case "$port" in
  ''|*[!0-9]*) echo "web.sh: --port: expected a port number, got \"$port\"" >&2; exit 2 ;;
esac
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: --port: $port is not a port number (1 to 65535)" >&2
  exit 2
fi
./scripts/setup.sh --web
cmake --preset web
cmake --build --preset web -j"$(nproc)"
echo
echo "ropebox is served at http://127.0.0.1:$port/"
echo
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
