#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and run; does nothing when
# they are all there already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache
  clang libclang-rt-dev lld
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libgtest-dev
  xvfb xauth fonts-dejavu-core
  # Arial's metrics (Nimbus Sans stands in for it): the window tests lay texts out in the
  # font the programs' windows ask for, as a system with Arial shows them.
  fonts-urw-base35
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
