#!/usr/bin/env bash
# A monkey run of the desktop game: the sanitizer build of ropebox (ASan + UBSan) in a window under
# a virtual display, driven by real X input from xdotool for a fixed number of inputs: random drags
# between poles (and quick double releases on one line), taps on every button of the HUD and its
# panels, taps anywhere, keys, pause and resume, over several levels in a row. It fails on any
# sanitizer report, on a crash, or when the game stops before the run ends.
#
#   ./scripts/monkey.sh                 # 3000 inputs by hand (a few minutes)
#   ./scripts/monkey.sh 20000 7         # longer, another seed
#   ./scripts/monkey.sh 200             # what the test command runs
#
# Needs the sanitize build (./scripts/test.sh or `cmake --build --preset sanitize`), xvfb and xdotool.
# The game's log of each level is kept in build/monkey/.
set -euo pipefail
cd "$(dirname "$0")/.."
inputs="${1:-3000}"
seed="${2:-1}"
levels=(${MONKEY_LEVELS:-1 2 5 12})
game=build/sanitize/app/ropebox/ropebox
poles=build/sanitize/tests/app/ropebox/ropebox_pole_positions
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
[ -x "$game" ] && [ -x "$poles" ] || cmake --build --preset sanitize --target ropebox ropebox_pole_positions
out="${MONKEY_OUT:-build/monkey}"
rm -rf "$out" && mkdir -p "$out"
RANDOM=$seed
W=540 H=960
# Buttons that open outside links would start a browser: left out.
mapfile -t buttons < <("$poles" buttons 1 $W $H | grep -v -E ' (SocialBtn|PrivacyBtn|RateBtn|RateNowBtn)$')
[ ${#buttons[@]} -gt 0 ] || { echo "monkey: no buttons found"; exit 1; }
keys=(Escape space Return BackSpace Tab Up Down Left Right p)
per_level=$(( (inputs + ${#levels[@]} - 1) / ${#levels[@]} ))
sanitizer='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior)Sanitizer|double free|corrupted'

fail() {
  echo "monkey: $*" >&2
  exit 1
}

for level in "${levels[@]}"; do
  log="$out/level$level.log"
  mapfile -t pole < <("$poles" poles "$level" $W $H)
  # For each pole, the poles nearest to it on screen (within 1.3 times the nearest one's distance):
  # most drags go to one of them, so that real moves are played, not only refused ropes.
  mapfile -t near < <(printf '%s\n' "${pole[@]}" | awk '
    { x[NR] = $1; y[NR] = $2 }
    END {
      for (i = 1; i <= NR; i++) {
        m = -1
        for (j = 1; j <= NR; j++) if (j != i) { d = (x[i]-x[j])^2 + (y[i]-y[j])^2; if (m < 0 || d < m) m = d }
        line = ""
        for (j = 1; j <= NR; j++) if (j != i && (x[i]-x[j])^2 + (y[i]-y[j])^2 <= 1.69 * m) line = line " " (j - 1)
        print substr(line, 2)
      }
    }')
  ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ROPEBOX_LOG=debug ALSOFT_DRIVERS=null "$game" --level "$level" --data-dir "$out/data" --size ${W}x$H --mute \
    >"$log" 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --name '^ropebox$' | head -n 1) || true
  [ -n "$wid" ] || fail "level $level: no game window; the log says: $(tail -n 20 "$log")"
  alive() { kill -0 "$pid" 2>/dev/null; }
  move() { xdotool mousemove --window "$wid" "$1" "$2"; }
  tap() { move "$1" "$2"; xdotool click 1; sleep 0.05; }
  drag() {  # x0 y0 x1 y1 steps
    # Each step a frame or two apart, as a finger moves: the game sees the press, the drag and the
    # release in separate frames.
    move "$1" "$2"; xdotool mousedown 1; sleep 0.05
    for ((s = 1; s <= $5; s++)); do
      move $(($1 + ($3 - $1) * s / $5)) $(($2 + ($4 - $2) * s / $5)); sleep 0.02
    done
    xdotool mouseup 1
  }
  sleep 1
  for ((i = 0; i < per_level; i++)); do
    r=$((RANDOM % 100))
    ia=$((RANDOM % ${#pole[@]}))
    if ((RANDOM % 5)); then
      nb=(${near[ia]})
      ib=${nb[RANDOM % ${#nb[@]}]}
    else
      ib=$((RANDOM % ${#pole[@]}))
    fi
    a=(${pole[ia]}) b=(${pole[ib]})
    if ((r < 50)); then
      drag "${a[0]}" "${a[1]}" "${b[0]}" "${b[1]}" $((1 + RANDOM % 6))
    elif ((r < 55)); then
      # The same line released twice within the rope's settle time.
      drag "${a[0]}" "${a[1]}" "${b[0]}" "${b[1]}" 2
      drag "${a[0]}" "${a[1]}" "${b[0]}" "${b[1]}" 2
    elif ((r < 80)); then
      btn=(${buttons[RANDOM % ${#buttons[@]}]})
      tap "${btn[0]}" "${btn[1]}"
    elif ((r < 88)); then
      tap $((RANDOM % W)) $((RANDOM % H))
    elif ((r < 94)); then
      xdotool key --window "$wid" "${keys[RANDOM % ${#keys[@]}]}"
    else
      # Pause, something while paused (a skip, a drag, a tap), resume.
      p=$(printf '%s\n' "${buttons[@]}" | grep ' PauseBtn$' | head -n 1)
      q=$(printf '%s\n' "${buttons[@]}" | grep ' ResumeBtn$' | head -n 1)
      k=$(printf '%s\n' "${buttons[@]}" | grep ' SkipBtn$' | head -n 1)
      [ -n "$p" ] && tap $p
      case $((RANDOM % 3)) in
        0) [ -n "$k" ] && tap $k ;;
        1) drag "${a[0]}" "${a[1]}" "${b[0]}" "${b[1]}" 3 ;;
        2) tap $((RANDOM % W)) $((RANDOM % H)) ;;
      esac
      sleep 0.2
      [ -n "$q" ] && tap $q
    fi
    sleep 0.0$((RANDOM % 8))
    if ((i % 10 == 0)) && ! alive; then break; fi
  done
  sleep 1
  if ! alive; then
    wait "$pid" && status=0 || status=$?
    grep -E "$sanitizer" "$log" | head -n 5 >&2 || true
    fail "level $level: the game stopped (status $status) after $i of $per_level inputs; log: $log"
  fi
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if grep -q -E "$sanitizer" "$log"; then
    grep -E "$sanitizer" -A 12 "$log" | head -n 40 >&2
    fail "level $level: sanitizer report; log: $log"
  fi
  echo "monkey: level $level: $per_level inputs, $(grep -c "opponent turn" "$log" || true) opponent turns, no fault"
done
echo "monkey: $inputs inputs over levels ${levels[*]} (seed $seed): no fault"
