#!/usr/bin/env bash
# Sets up and builds the programs (scripts/setup.sh --programs: Orvane,
# Ringwatch, the data-folder kit and dbfutil, no tests or benchmarks), prepares a program folder with a
# ready data folder on first start, and starts Orvane.
#   ORVANE_HOME  the program folder (default: ./home); its LOG folder keeps
#                the per-PC settings and its DATA folder the shop's tables.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --programs
export ORVANE_HOME=${ORVANE_HOME:-$PWD/home}
mkdir -p "$ORVANE_HOME"
if [ -x build/bin/orvane-kit ]; then
  build/bin/orvane-kit "$ORVANE_HOME"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Orvane needs a graphical display, and none is set (DISPLAY or WAYLAND_DISPLAY)."
  echo "Start it from a desktop session, or under a virtual display:  xvfb-run -a scripts/run.sh"
  exit 1
fi
exec build/bin/orvane "$@"
