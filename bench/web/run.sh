#!/usr/bin/env bash
# Times the page in headless chromium on two cores, against the native batch
# command (both pinned to the same two cores). Builds the page first unless
# build-web/ exists.
#   bench/web/run.sh [NATIVE_BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}
[ -f build-web/index.html ] || web/build.sh
# Cores 0 and 1 are kept for the CI time measurement on the shared machine.
exec taskset -c "${CORES:-2,3}" node bench/web/bench.mjs build-web "$native/src/cli/quorlan-cli"
