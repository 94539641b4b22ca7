#!/usr/bin/env bash
# Builds the game (installing missing Debian packages) and starts it.
# Arguments are passed to the game, e.g. tools/play.sh --width 1600 --height 900
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target transit-driver -j"$(nproc)"
exec build/release/transit-driver "$@"
