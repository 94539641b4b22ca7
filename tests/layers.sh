#!/usr/bin/env bash
# The layers' include rule, for the headers the build cannot hide: the
# include paths keep <SDL.h> and <btBulletDynamicsCommon.h> out of game/,
# but <SDL2/SDL.h>, <epoxy/gl.h> or <sqlite3.h> sit on the system's own
# path and would compile anywhere. Prints each stray include; exit 1 if any.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

# folder: the third-party headers its files must not include (SDL and GL
# only behind engine/backend: the app's window code calls DesktopWindow)
platform='SDL|SDL2/|epoxy/|GL/|GLES|bt[A-Z]|Bullet|bullet/|libav|libsw|sqlite3|stb/|stb_'
rules=(
  "game:$platform|CLI/|toml"
  "app:$platform"
)

status=0
for rule in "${rules[@]}"; do
  dir=${rule%%:*}
  pattern=${rule#*:}
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$dir" --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "$dir/ includes what only the engine may:"
    echo "$hits"
    status=1
  fi
done
# FFmpeg only in the decoder's file: a build without it (TD_MOVIE_DECODER
# off) then needs none of its headers.
hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](libav|libsw)" engine --include='*.h' --include='*.cpp' |
       grep -v '^engine/platform/MovieDecoder\.cpp:' || true)
if [ -n "$hits" ]; then
  echo "engine/ includes FFmpeg outside engine/platform/MovieDecoder.cpp:"
  echo "$hits"
  status=1
fi
[ $status -eq 0 ] && echo "layers: game/ and app/ include only what their layer allows"
exit $status
