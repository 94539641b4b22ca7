#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build/fuzz, or
# in $TD_FUZZ_BUILD, and runs one of them.
#
#   tools/fuzz.sh --build-only
#   tools/fuzz.sh TARGET [libFuzzer options...]     e.g. scenario -max_total_time=3600
#
# Targets: scenario, settings, city, levels, buses (fuzz/FuzzTargets.h).
#
# Inputs it finds go to build/fuzz/corpus/<target>; a crash is written to
# build/fuzz/crash-*: copy it into fuzz/regressions/<target>/ so the test
# suite replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${TD_FUZZ_BUILD:-$root/build/fuzz}
targets=(scenario settings city levels buses)

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DTD_FUZZ=ON -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"${TD_FUZZ_JOBS:-4}" --target "${targets[@]/%/_fuzzer}"
[[ ${1:-} == --build-only ]] && exit 0

target=${1:?usage: tools/fuzz.sh --build-only | TARGET [libFuzzer options]}
shift
case $target in
  scenario) seeds=$root/tests/scenarios ;;
  settings|city|levels|buses) seeds=$root/fuzz/seeds/$target ;;
  *) echo "unknown fuzz target $target (${targets[*]})" >&2; exit 2 ;;
esac
# TD_FUZZ_FRESH=1 (CTest's short runs): start from the seeds alone, in a
# corpus folder thrown away afterwards, so a run with -seed=N repeats.
if [[ ${TD_FUZZ_FRESH:-0} == 1 ]]; then
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
else
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
mkdir -p "$root/fuzz/regressions/$target"
"$build/fuzz/${target}_fuzzer" -artifact_prefix="$build/$target-" "$@" "$corpus" "$seeds" "$root/fuzz/regressions/$target"
