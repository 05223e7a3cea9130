#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, with AddressSanitizer and UBSan on (the `sanitize`
# preset), so that one build both tests the game and catches memory and undefined-behaviour faults.
# Then the web build and its browser tests (scripts/test-web.sh); ROPEBOX_WEB_TESTS=0 leaves them out.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
web="${ROPEBOX_WEB_TESTS:-1}"
if [ "$web" = 1 ]; then ./scripts/setup.sh --web; else ./scripts/setup.sh; fi
cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
ALSOFT_DRIVERS=null ctest --preset sanitize -j"$(nproc)"
if [ "$web" = 1 ]; then ./scripts/test-web.sh; fi
