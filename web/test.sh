#!/usr/bin/env bash
# The page's tests: builds build-web/ (web/build.sh), then the interface's units
# (vitest) and the end-to-end cases in Debian's chromium (playwright-core), which
# compare the page with the batch command of the native build given.
#   web/test.sh [NATIVE_BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
web/build.sh
cd web
npx vitest run
node tests/e2e/run.mjs ../build-web "../$native/src/cli/quorlan-cli"
