#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs every test through CTest,
# and says at its end how long the build and the tests took.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
scripts/setup.sh
built=$(date +%s)
JOBS=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 600 "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "Why the failed tests failed:"
  scripts/failure-digest.sh build
fi
done_at=$(date +%s)
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "Build (setup included): $(minutes $((built - start))); tests: $(minutes $((done_at - built))); $JOBS jobs."
exit $status
