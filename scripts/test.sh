#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 600 "$@"
