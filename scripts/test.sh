#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, with AddressSanitizer and UBSan on (the `sanitize`
# preset), so that one build both tests the game and catches memory and undefined-behaviour faults.
# Then the web build and its browser tests (scripts/test-web.sh); ROPEBOX_WEB_TESTS=0 leaves them out.
# Then every fuzz target runs briefly (ROPEBOX_FUZZ_SECONDS each, default 20; 0 skips them), and
# the desktop game takes a short monkey run (ROPEBOX_MONKEY_INPUTS, default 200; 0 skips it).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
web="${ROPEBOX_WEB_TESTS:-1}"
if [ "$web" = 1 ]; then ./scripts/setup.sh --web; else ./scripts/setup.sh; fi
cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
ALSOFT_DRIVERS=null ctest --preset sanitize -j"$(nproc)"
if [ "$web" = 1 ]; then ./scripts/test-web.sh; fi
seconds="${ROPEBOX_FUZZ_SECONDS:-20}"
if [ "$seconds" != 0 ]; then
  ./scripts/fuzz.sh "$seconds"
fi
inputs="${ROPEBOX_MONKEY_INPUTS:-200}"
if [ "$inputs" != 0 ]; then
  ./scripts/monkey.sh "$inputs"
fi
