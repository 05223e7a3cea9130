#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, ASan and UBSan) and runs each one
# for SECONDS (default 300) from its seed corpus under fuzz/corpus/<name>/, so that by hand:
#   ./scripts/fuzz.sh 3600          # an hour each
#   ./scripts/fuzz.sh 60 level      # one target
# CI runs it briefly through scripts/test.sh. New inputs found on the way go to a temporary folder,
# never into the committed corpus; a crash, a sanitizer report or a failed check stops with a
# non-zero status, and the input that caused it is kept in build/fuzz/findings/<name>/ to become a
# regression case of the normal tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(level game_config settings names scenario)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz --target fuzzers -j"$(nproc)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for t in "${targets[@]}"; do
  findings="build/fuzz/findings/$t"
  mkdir -p "$work/$t" "$findings"
  echo "fuzz: $t for ${seconds}s"
  if ! build/fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work/$t" "fuzz/corpus/$t" \
      >"$work/$t.log" 2>&1; then
    tail -n 40 "$work/$t.log"
    echo "fuzz: $t FAILED; the input is in $findings/" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$work/$t.log" | tail -n 1 | sed "s/^/fuzz: $t: /"
  fi
done
exit $status
