#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: only what is missing is installed. As non-root it prints the
# exact apt-get line to run and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
  libsdl2-dev libsdl2-ttf-dev fonts-wqy-microhei
  libepoxy-dev libgl1-mesa-dri xvfb xauth
  libbullet-dev libkissfft-dev libglm-dev libfmt-dev libcli11-dev
  libtomlplusplus-dev libcpp-httplib-dev libstb-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  sox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages; run as root:"
  echo "  apt-get update && $line"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
# shellcheck disable=SC2086
$line
