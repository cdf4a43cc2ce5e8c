#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test.
#   ./test.sh             the whole suite
#   ./test.sh --sanitize  the whole suite built with ASan and UBSan in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build
cmake_flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  cmake_flags+=(-DQUORLAN_SANITIZE=ON -DQUORLAN_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
  shift
fi

tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B "$build_dir" "${cmake_flags[@]}" >/dev/null
cmake --build "$build_dir" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build_dir"
ctest --output-on-failure -j "$jobs" "$@"
