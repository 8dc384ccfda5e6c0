#!/usr/bin/env bash
# Installs the Debian packages Quor needs to build, run and test. Safe to run again: only
# missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config
  qt6-base-dev libqt6opengl6-dev libqt6openglwidgets6 qt6-base-dev-tools
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
  xvfb xauth x11-utils xdotool openbox imagemagick poppler-utils
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsuitesparse-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
