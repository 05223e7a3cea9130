#!/usr/bin/env bash
# The desktop game's timings under Xvfb beside tools/web-timing.mjs: the time from process start to
# the first presented frame (the game's own debug line) and the mean frame time of N uncapped frames
# (no vsync, no frame cap) at a drawing size (default 780 x 1688, the page's on a phone at 2x; the
# page on SwiftShader draws 390 x 844), on level 5.
#   tools/desktop-timing.sh [build/release/app/ropebox/ropebox] [frames, default 600] [WxH]
set -euo pipefail
game="${1:-build/release/app/ropebox/ropebox}"
frames="${2:-600}"
size="${3:-780x1688}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
start=$(date +%s.%N)
log=$(ROPEBOX_LOG=debug ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1800x24" \
      "$game" --data-dir "$data" --level 5 --size "$size" --no-vsync --fps 0 --frames "$frames" 2>&1)
end=$(date +%s.%N)
first=$(printf '%s\n' "$log" | sed -n 's/.*first frame presented \([0-9]*\) ms after start.*/\1/p' | head -n1)
python3 - "$start" "$end" "$first" "$frames" "$size" <<'PY'
import json, sys
start, end, first, frames = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
run_ms = (end - start) * 1000
print(json.dumps({"size": sys.argv[5], "startToFirstFrameMs": round(first), "frames": frames,
                  "meanFrameMs": round((run_ms - first) / max(1, frames - 1), 1)}))
PY
