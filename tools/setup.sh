#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need; does nothing when they are present.
set -euo pipefail
PKGS=(g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev libgles-dev libegl-dev
  libgl1-mesa-dri libegl-mesa0 libbox2d-dev libopenal-dev libsndfile1-dev libstb-dev libimgui-dev
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libcpp-httplib-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth tiled librsvg2-bin sox clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
