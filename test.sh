#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test.
#   ./test.sh                    the whole suite
#   ./test.sh --sanitize         built with ASan and UBSan (build-sanitize/): the Qt-free
#                                suites and the hardening programs, which drive the
#                                whole window and batch command
#   ./test.sh --sanitize --core  only the Qt-free suites, sanitized
#   ./test.sh --package          the whole suite, then the Debian package built and
#                                checked (lintian, unpacked and run)
# The whole suite ends with the page's tests (web/test.sh: the WebAssembly build,
# vitest, chromium end to end). That build compiles every Qt-free library where Qt
# cannot even be found, which keeps their separation from slipping. Further arguments go to ctest (e.g. -R Tracer),
# and a run narrowed by them leaves the page's tests out. Sanitized, each test program
# runs as four shards (`-R plot_tests`); pick cases with GTEST_FILTER='*Tracer*'.
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build
cmake_flags=()
build_target=all
ctest_flags=()
package=false
if [ "${1:-}" = "--package" ]; then
  package=true
  shift
fi
sanitize=false
if [ "${1:-}" = "--sanitize" ]; then
  if $package; then
    echo "--package checks the normal build; the sanitized build has no package" >&2
    exit 2
  fi
  sanitize=true
  build_dir=build-sanitize
  # Line tables are all a sanitizer's report needs of the debug information.
  cmake_flags+=(-DQUORLAN_SANITIZE=ON -DQUORLAN_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug -DQUORLAN_TEST_SHARDS=4
                -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
  shift
  if [ "${1:-}" = "--core" ]; then
    build_target=core_tests
    ctest_flags+=(-L core)
    shift
  fi
fi

tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B "$build_dir" "${cmake_flags[@]}" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target "$build_target"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp}
(cd "$build_dir" && ctest --output-on-failure -j "$jobs" "${ctest_flags[@]}" "$@")
if ! $sanitize && [ $# -eq 0 ]; then
  web/test.sh "$build_dir"
fi
if $package; then
  packaging/check-package.sh "$build_dir"
fi
