#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Does nothing when they are all there already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libncurses-dev ncurses-base
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  libplplot-dev plplot-driver-cairo xdg-utils
  libgtest-dev libbenchmark-dev libvterm-dev
  xvfb xauth x11-utils xdotool xclip openbox wmctrl imagemagick
  mandoc groff-base man-db dpkg-dev file lintian desktop-file-utils strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
