#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones),
# then configures and builds everything into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libzip-dev libminizip-dev zlib1g-dev
  libxlsxwriter-dev libfreexl-dev libexpat1-dev libjpeg-dev libicu-dev
  clang libclang-rt-14-dev
  fonts-nanum-coding fonts-nanum fontconfig
  poppler-utils unzip zip python3 python3-pyftpdlib python3-aiosmtpd python3-openpyxl
  xvfb xauth trayer
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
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
cmake --build build -j"$JOBS"
