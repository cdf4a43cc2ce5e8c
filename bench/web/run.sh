#!/usr/bin/env bash
# Times the page in headless chromium on two cores, against the native batch
# command (both pinned to the same two cores). Builds the page first unless
# build-web/ exists.
#   bench/web/run.sh [NATIVE_BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}
[ -f build-web/index.html ] || web/build.sh
exec taskset -c 0,1 node bench/web/bench.mjs build-web "$native/src/cli/quorlan-cli"
