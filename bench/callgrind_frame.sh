#!/usr/bin/env bash
# Instructions per headless frame of level 15 played by the bot, counted by
# callgrind: the regression figure that a busy machine cannot move (wall
# and CPU clocks can). Only what runs inside Engine::frame is counted, so
# the process's start and end stay out; the frames are Engine::frame's calls.
#
#   bench/callgrind_frame.sh [GAME_BINARY] [LEVEL]
#
# Default: build/bench/transit-driver, level 15. Takes about a minute.
set -euo pipefail
bin=${1:-build/bench/transit-driver}
level=${2:-15}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='eng::Engine::frame(double)' \
  --callgrind-out-file="$out/cg.out" "$bin" --autoplay --level "$level" --headless >"$out/game.txt" 2>"$out/vg.txt"
grep '^level' "$out/game.txt"
total=$(awk '/^summary:/ {print $2}' "$out/cg.out")
# Calls into Engine::frame: the "calls=" line after each cfn= naming it.
frames=$(awk '
  /^cfn=/ { name = $0; sub(/^cfn=\([0-9]+\) ?/, "", name); id = $1; sub(/^cfn=/, "", id); sub(/\).*/, ")", id)
            if (name != "") names[id] = name; else name = names[id]; want = (name == "eng::Engine::frame(double)"); next }
  /^calls=/ { if (want) { split($1, c, "="); n += c[2] } want = 0; next }
  END { print n + 0 }' "$out/cg.out")
echo "instructions in frames: $total"
echo "frames: $frames"
awk -v t="$total" -v f="$frames" 'BEGIN { if (f > 0) printf "instructions per frame: %.0f\n", t / f }'
