#!/usr/bin/env bash
# Instructions per headless frame of level 15 played by the bot, counted by
# callgrind: the regression figure that a busy machine cannot move (wall
# and CPU clocks can). Only the bot's run is collected, and of it what its
# calls of Engine::frame cost (inclusive), so the process's start and end
# stay out; the frames are those calls.
#
#   bench/callgrind_frame.sh [GAME_BINARY] [LEVEL] [empty]
#
# Default: build/bench/transit-driver, level 15. Takes about a minute.
# "empty": the streets without cars and people (the game's data with every
# level's traffic set to 0, in a folder of links), to pair with a run of
# the busy streets.
set -euo pipefail
bin=${1:-build/bench/transit-driver}
level=${2:-15}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
assets=()
if [ "${3:-}" = empty ]; then
  data=$(cd "$(dirname "$0")/../data" && pwd)
  mkdir "$out/data"
  for f in "$data"/*; do ln -s "$f" "$out/data/"; done
  rm "$out/data/levels.json"
  python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
for level in d["levels"]:
    level["traffic"] = {"cars": 0, "pedestrians": 0}
json.dump(d, open(sys.argv[2], "w"))' "$data/levels.json" "$out/data/levels.json"
  assets=(--assets-dir "$out/data")
fi
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='app::runAutoplay(*' \
  --callgrind-out-file="$out/cg.out" "$bin" --autoplay --level "$level" --headless "${assets[@]}" >"$out/game.txt" 2>"$out/vg.txt"
grep '^level' "$out/game.txt"
# The calls from the run into Engine::frame: "calls=N ..." after the cfn=
# line naming it, then a line whose last number is their inclusive cost.
# Names are given once, by fn= or cfn=, then referred to by their number.
read -r frames total < <(awk '
  /^c?fn=/ { call = ($0 ~ /^cfn=/); id = $1; sub(/^c?fn=/, "", id); name = $0; sub(/^c?fn=\([0-9]+\) ?/, "", name)
             if (name != "") names[id] = name; else name = names[id]
             if (call) want = (name == "eng::Engine::frame(double)"); next }
  /^calls=/ { if (want) { split($1, c, "="); n += c[2]; grab = 1 } want = 0; next }
  grab { cost += $NF; grab = 0 }
  END { printf "%d %.0f\n", n, cost }' "$out/cg.out")
echo "instructions in frames: $total"
echo "frames: $frames"
awk -v t="$total" -v f="$frames" 'BEGIN { if (f > 0) printf "instructions per frame: %.0f\n", t / f }'
