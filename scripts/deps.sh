#!/usr/bin/env bash
# Checks the Debian build dependencies; installs the missing ones when run as root.
set -euo pipefail
packages=(cmake ninja-build g++ libncurses-dev libgtest-dev libbenchmark-dev libgeographiclib-dev tmux
          libcli11-dev libpugixml-dev pkg-config libcairo2-dev libfontconfig-dev fonts-dejavu-core fontconfig
          gpsbabel poppler-utils proj-bin groff man-db clang libclang-rt-14-dev
          libnetcdf-dev gmt-gshhg-low dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing build dependencies: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing build dependencies: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
