#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when any is missing.
# As root it runs apt-get itself; otherwise it prints the one line to run and stops.
# `ensure-deps.sh fuzz` also installs clang and its libFuzzer runtime (scripts/fuzz.sh).
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev nlohmann-json3-dev libstb-dev zlib1g-dev
          libgtest-dev libbenchmark-dev fonts-dejavu-core
          libfreetype-dev libharfbuzz-dev libfribidi-dev fonts-noto-core fonts-noto-color-emoji
          libboost1.81-dev libhiredis-dev libssl-dev redis-server redis-tools)
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing Debian packages. Run this once, then try again:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
