#!/usr/bin/env bash
# The game in a browser. Installs what the browser build needs when it is
# missing (Debian's emscripten and chromium, the game's header-only
# libraries, the test driver's node module), builds the libraries from
# Debian's source packages and the game into build/web, then:
#
#   tools/web.sh [--port N] [--host ADDR]  serves the page (http://127.0.0.1:8080/);
#                                          --host 0.0.0.0 for a phone on the local network
#   tools/web.sh build                     builds only
#   tools/web.sh test                      builds, then runs the browser tests in
#                                          headless chromium; exits 0 only when all pass
#   tools/web.sh bench [--runs N]          builds, then measures the download, the start
#                                          and the level's frame in headless chromium
#
# Environment: JOBS (compile jobs, default: all cores), TD_WEB_BUILD (the build
# folder, default build/web).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${TD_WEB_BUILD:-$root/build/web}")
mode=serve
runs=3
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    build|test|bench|serve) mode=$1 ;;
    --runs) runs=$2; shift ;;
    --port) port=$2; shift ;;
    --host) host=$2; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "tools/web.sh: unknown argument $1 (see tools/web.sh --help)" >&2; exit 2 ;;
  esac
  shift
done
export JOBS=${JOBS:-$(nproc)}

# Exit code 77: the test cannot run on this machine (CTest reports it as skipped).
cannot() {
  echo "tools/web.sh: $*" >&2
  if [ "$mode" = test ]; then exit 77; fi
  exit 1
}

# --- what the browser build needs from Debian --------------------------------
packages=(emscripten node-acorn cmake ninja-build dpkg-dev
          libglm-dev nlohmann-json3-dev libtomlplusplus-dev libcli11-dev libstb-dev fonts-dejavu-core)
[ "$mode" = test ] || [ "$mode" = bench ] && packages+=(chromium)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then as_root=(); elif command -v sudo >/dev/null 2>&1; then as_root=(sudo); else
    cannot "these Debian packages are missing and I cannot install them (not root, no sudo): ${missing[*]}"
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! "${as_root[@]}" apt-get install -y -q "${missing[@]}" >/dev/null; then
    "${as_root[@]}" apt-get update -q >/dev/null || true
    "${as_root[@]}" apt-get install -y -q "${missing[@]}" >/dev/null ||
      cannot "apt-get could not install ${missing[*]}"
  fi
fi
command -v emcc >/dev/null 2>&1 || cannot "emscripten is not installed (emcc not found)"

# Debian's emscripten runs its JavaScript tools on Debian's node modules.
acorn=$(dpkg -L node-acorn | grep -m1 '/acorn/package.json$' || true)
[ -n "$acorn" ] || cannot "node-acorn's files are missing (dpkg -L node-acorn)"
export NODE_PATH=${acorn%/acorn/package.json}

# --- libraries and game --------------------------------------------------------
t0=$SECONDS
tools/web/libs.sh "$out/deps"
emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTD_WEB_PREFIX="$out/deps/prefix" -DTD_WEB_SITE="$out/site" >"$out/game.configure.log" 2>&1 ||
  { tail -30 "$out/game.configure.log" >&2; exit 1; }
cmake --build "$out/game" -j"$JOBS" >"$out/game.build.log" 2>&1 ||
  { grep -B2 -A12 -m5 'error' "$out/game.build.log" >&2 || tail -40 "$out/game.build.log" >&2; exit 1; }
[ -f "$out/site/transit-driver.wasm" ] || { echo "tools/web.sh: the build made no page" >&2; exit 1; }
echo "[web] built in $((SECONDS - t0)) s: $out/site"

# --- the test driver's node module ---------------------------------------------
if [ "$mode" = test ] || [ "$mode" = bench ]; then
  command -v chromium >/dev/null 2>&1 || cannot "chromium is not installed"
  mkdir -p "$out/node"
  if ! cmp -s tools/web/package-lock.json "$out/node/package-lock.json" || [ ! -d "$out/node/node_modules" ]; then
    cp tools/web/package.json tools/web/package-lock.json "$out/node/"
    (cd "$out/node" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
      cannot "npm could not install the test driver's module (playwright-core)"
  fi
  [ "$mode" = bench ] && exec node tools/web/bench.mjs --site "$out/site" --modules "$out/node/node_modules" --runs "$runs"
  exec node tools/web/test.mjs --site "$out/site" --modules "$out/node/node_modules"
fi

[ "$mode" = build ] && exit 0
exec node tools/web/serve.mjs --root "$out/site" --host "$host" --port "$port"
