#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)"
exec build/src/cli/quorlan-cli --summary "$@"
