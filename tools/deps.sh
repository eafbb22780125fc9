#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, if any is missing.
# Safe to run again: it does nothing once everything is there.
set -euo pipefail

packages=(
  cmake g++ make
  libbullet-dev
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libpng-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
