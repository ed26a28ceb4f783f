#!/usr/bin/env bash
# Installs every Debian package the toolset needs to build, test, fuzz and benchmark.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 qt6-translations-l10n adwaita-icon-theme fonts-dejavu-core
  libpugixml-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev
  libfmt-dev libsimpleini-dev libudev-dev libqrencode-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 openssl ca-certificates
  xxd hyperfine
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
