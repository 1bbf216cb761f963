#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tessavy need.
# Only packages that are missing are installed; `apt-get update` runs at most once.
set -euo pipefail

PACKAGES=(
  build-essential cmake ccache pkg-config
  libwxgtk3.2-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev libocct-ocaf-dev libocct-visualization-dev
  libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  libmeshoptimizer-dev libopenmesh-dev lib3mf-dev
  xvfb xauth x11-utils xdotool imagemagick libx11-dev locales-all
  desktop-file-utils dpkg-dev file shared-mime-info
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing missing packages: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
