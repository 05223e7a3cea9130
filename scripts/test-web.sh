#!/usr/bin/env bash
# Builds the web preset and runs the browser tests (tests/web: Playwright on Debian's Chromium with
# WebGL 2 on SwiftShader) against the built page, served on 127.0.0.1. The screenshots they take
# are in build/web/test-output/. Run by scripts/test.sh; needs `scripts/setup.sh --web`.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
cmake --preset web
cmake --build --preset web -j"$(nproc)"
built=$(date +%s)
if [ ! -d tests/web/node_modules/playwright-core ]; then
  # No lock file: nothing of the registry is written into the checkout.
  (cd tests/web && npm install --no-package-lock --no-audit --no-fund)
fi
(cd tests/web && node --test)
echo "test-web: web build $((built - start)) s, browser tests $(($(date +%s) - built)) s"
