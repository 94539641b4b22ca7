#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's own source packages
# (fetched with apt-get source into the build folder, never into the
# repository) with emscripten, and installs them into one prefix:
#   SDL2 (its emscripten backend), FreeType, SDL2_ttf, SDL2_image (PNG and
#   SVG only), SDL2_mixer (raw chunks only: the game synthesises its sounds),
#   Bullet (collision, dynamics, linear maths).
# A library whose source version and build options are unchanged since its
# last build is not built again, so a second run takes a few seconds.
#
# SDL2's configure asks the compiler 159 questions about the C library, one
# emcc link each (four minutes of a five-minute build). Their answers for
# Debian's emscripten and SDL2 source package are kept in
# tools/web/sdl2-checks.cmake and given to the configure when both versions
# and SDL2's options are the ones they were recorded for; otherwise the
# checks run in full and their answers are written beside the build
# (DEPS_DIR/sdl2-checks.cmake) to copy over the kept file.
# FreeType and Bullet, which need nothing of SDL2, build meanwhile.
#
# Usage: tools/web/libs.sh DEPS_DIR     (tools/web.sh calls it)
# Environment: JOBS (parallel compile jobs, default: all cores).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

deps=$(realpath -m "$1")
src="$deps/src"
work="$deps/build"
prefix="$deps/prefix"
jobs=${JOBS:-$(nproc)}
mkdir -p "$src" "$work" "$prefix"

log() { printf '[web] %s\n' "$*" >&2; }

# The build options of every library, in one place: a change here rebuilds
# only the library it belongs to.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
        -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")
sdl2_opts=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
           -DSDL_HIDAPI=OFF -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF
           -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF)
freetype_opts=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
               -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
ttf_opts=(-DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF)
image_opts=(-DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
            -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON
            -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF
            -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF
            -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_WEBP=OFF
            -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_PNG_SAVE=OFF)
mixer_opts=(-DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
            -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF
            -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=OFF)
bullet_opts=(-DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF
             -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF
             -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
             -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF
             -DBUILD_SHARED_LIBS=OFF)

# apt-get source needs a deb-src entry; add one beside the deb entries when
# the system has none (as Debian's own images ship).
ensure_deb_src() {
    if apt-get source --print-uris libsdl2 >/dev/null 2>&1; then return 0; fi
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then as_root=(sudo); else
            echo "apt-get source needs a deb-src entry in /etc/apt/sources.list.d (not root, no sudo)" >&2
            return 1
        fi
    fi
    local stanzas="" lines="" f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        stanzas+=$(awk 'BEGIN{RS="";ORS="\n\n"} /Types:.*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
        stanzas+=$'\n\n'
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        lines+=$(sed -n 's/^[[:space:]]*deb[[:space:]]\(.*\)$/deb-src \1/p' "$f")
        lines+=$'\n'
    done
    if [ -n "${stanzas//[[:space:]]/}" ]; then
        log "adding a deb-src entry for apt-get source: /etc/apt/sources.list.d/transit-driver-src.sources"
        printf '%s\n' "$stanzas" | "${as_root[@]}" tee /etc/apt/sources.list.d/transit-driver-src.sources >/dev/null
    fi
    if [ -n "${lines//[[:space:]]/}" ]; then
        log "adding a deb-src entry for apt-get source: /etc/apt/sources.list.d/transit-driver-src.list"
        printf '%s\n' "$lines" | "${as_root[@]}" tee /etc/apt/sources.list.d/transit-driver-src.list >/dev/null
    fi
    "${as_root[@]}" apt-get update -q >/dev/null
    apt-get source --print-uris libsdl2 >/dev/null
}

# The unpacked source folder of Debian's source package $1, fetched when absent.
source_dir() {
    local pkg=$1 version dir
    version=$(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
    [ -n "$version" ] || { ensure_deb_src; version=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -V | tail -1); }
    local upstream=${version#*:}
    upstream=${upstream%-*}
    dir="$src/$pkg-$upstream"
    if [ ! -d "$dir" ]; then
        ensure_deb_src
        log "fetching Debian's source package $pkg $version"
        (cd "$src" && apt-get source -q "$pkg=$version" >"$src/$pkg.log" 2>&1) ||
            { cat "$src/$pkg.log" >&2; return 1; }
    fi
    printf '%s\n' "$dir"
}

# build NAME SOURCE_DIR CMAKE_SUBDIR OPTIONS...: configure, build, install,
# unless the stamp says this source and these options are already installed.
# PRESET (a CMake initial cache file, or empty) goes to the configure.
build() {
    local name=$1 dir=$2 sub=$3
    shift 3
    local stamp="$prefix/.$name.stamp" want preset=() answers=""
    if [ -n "${PRESET:-}" ]; then preset=(-C "$PRESET"); answers=$(sha256sum <"$PRESET"); fi
    want=$(printf '%s\n' "$dir" "$(emcc --version 2>/dev/null | sed -n 1p)" "${common[@]}" "$@" "$answers" |
           sha256sum | cut -c1-16)
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return 0; fi
    [ -z "${NOTE:-}" ] || log "$NOTE"
    log "building $name (emscripten, $jobs jobs)"
    local t0=$SECONDS b="$work/$name"
    rm -rf "$b"
    emcmake cmake "${preset[@]}" -S "$dir/$sub" -B "$b" "${common[@]}" "$@" >"$b.configure.log" 2>&1 ||
        { tail -40 "$b.configure.log" >&2; return 1; }
    cmake --build "$b" -j"$jobs" >"$b.build.log" 2>&1 || { tail -40 "$b.build.log" >&2; return 1; }
    cmake --install "$b" >"$b.install.log" 2>&1 || { tail -40 "$b.install.log" >&2; return 1; }
    echo "$want" >"$stamp"
    log "built $name in $((SECONDS - t0)) s"
}

sdl2=$(source_dir libsdl2)
freetype=$(source_dir freetype)
ttf=$(source_dir libsdl2-ttf)
image=$(source_dir libsdl2-image)
mixer=$(source_dir libsdl2-mixer)
bullet=$(source_dir bullet)

# What SDL2's configure checks are answered for: the toolchain's and SDL2's
# Debian versions and SDL2's options.
sdl2_key=$(printf '%s\n' "$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null)" "${sdl2##*/}" \
           "${common[@]/$prefix/PREFIX}" "${sdl2_opts[@]}" | sha256sum | cut -c1-16)
kept="$here/sdl2-checks.cmake"

# The answers of a full configure in the form the kept file has.
record_sdl2_checks() {
    local cache="$work/sdl2/CMakeCache.txt" out="$deps/sdl2-checks.cmake"
    {
        echo "# SDL2's configure checks as answered by Debian's emscripten: given to the"
        echo "# configure by tools/web/libs.sh when the key (the toolchain's and SDL2's"
        echo "# versions and SDL2's options) is the one it computes."
        echo "# key: $sdl2_key"
        awk '/^\/\/(Have symbol|Have include|Have library|Test) / { help = substr($0, 3); next }
             help != "" && /:INTERNAL=/ { n = index($0, ":INTERNAL="); printf "set(%s \"%s\" CACHE INTERNAL \"%s\")\n", substr($0, 1, n - 1), substr($0, n + 10), help }
             { help = "" }' "$cache"
    } >"$out"
    if ! cmp -s "$out" "$kept"; then
        log "SDL2's configure checks ran in full; their answers are in $out (copy it over tools/web/sdl2-checks.cmake to skip them next time)"
    fi
}

# FreeType and Bullet need nothing of SDL2: they build while SDL2 configures.
# A failure on the way leaves no build of theirs running.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
build freetype "$freetype" . "${freetype_opts[@]}" &
freetype_job=$!
build bullet "$bullet" . "${bullet_opts[@]}" &
bullet_job=$!
if [ -f "$kept" ] && grep -qx "# key: $sdl2_key" "$kept"; then
    PRESET=$kept build sdl2 "$sdl2" . "${sdl2_opts[@]}"
else
    before=$(cat "$prefix/.sdl2.stamp" 2>/dev/null || true)
    NOTE="tools/web/sdl2-checks.cmake is not for this toolchain, SDL2 or its options: SDL2's configure checks run in full (minutes)" \
        build sdl2 "$sdl2" . "${sdl2_opts[@]}"
    [ "$(cat "$prefix/.sdl2.stamp")" = "$before" ] || record_sdl2_checks
fi
build sdl2_image "$image" . "${image_opts[@]}"
build sdl2_mixer "$mixer" . "${mixer_opts[@]}"
wait "$freetype_job"
build sdl2_ttf "$ttf" . "${ttf_opts[@]}"
wait "$bullet_job"

# Header-only libraries come from Debian's -dev packages as they are; the
# prefix shows them to the compiler without the rest of /usr/include.
for h in glm nlohmann toml++ CLI stb; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
