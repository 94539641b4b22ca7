#!/usr/bin/env bash
# Installs the Debian packages the game needs, when any are missing.
# Usage: tools/deps.sh [build|test]   (test adds what the test suite needs)
set -euo pipefail

packages=(
  build-essential cmake pkg-config lld
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libepoxy-dev libgl1-mesa-dev libglm-dev fonts-dejavu-core
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libtomlplusplus-dev libcli11-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libstb-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-build}" = test ]; then
  # Windowed checks run under a virtual X server; fuzzing needs clang's runtime.
  # A windowed test closes the window as a window manager does (Xlib).
  packages+=(xvfb xauth clang libclang-rt-14-dev sqlite3 libx11-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and I cannot install them (not root, no sudo):" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get install -y -q "${missing[@]}"; then
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q "${missing[@]}"
fi
