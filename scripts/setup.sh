#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need
# (only the missing ones: a machine that has them all never runs the package
# manager), then configures and builds everything into ./build. Every name
# is a Debian 12 package with an install candidate (tests/scripts check it).
#   scripts/setup.sh             everything: programs, tests and benchmarks
#   scripts/setup.sh --programs  only what scripts/run.sh starts: the two
#                                programs, the data-folder kit and dbfutil
#   scripts/setup.sh --check     only says which packages are missing
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libzip-dev libminizip-dev zlib1g-dev
  libxlsxwriter-dev libfreexl-dev libexpat1-dev libjpeg-dev libicu-dev
  clang libclang-rt-14-dev
  fonts-nanum-coding fonts-nanum fontconfig
  poppler-utils unzip zip python3 python3-pyftpdlib python3-aiosmtpd python3-openpyxl python3-dbfread python3-olefile
  xvfb xauth trayer openbox x11-utils xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
# --check: only say which packages are missing (exit 1 when any is).
if [ "${1:-}" = "--check" ]; then
  if ((${#missing[@]})); then echo "missing: ${missing[*]}"; exit 1; fi
  exit 0
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

JOBS=${JOBS:-$(nproc)}
# Release: optimised, without debug information, which keeps a full build
# short; BUILD_TYPE=RelWithDebInfo or Debug for a debugging session.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} >/dev/null
if [ "${1:-}" = "--programs" ]; then
  cmake --build build -j"$JOBS" --target orvane ringwatch orvane-kit dbfutil
else
  cmake --build build -j"$JOBS"
fi
