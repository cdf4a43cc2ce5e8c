#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the program.
# Arguments go to the program (a document to open, /p FILE to print it, ...).
# Without a display there is no window to show: the default flow net is written
# to flownet.png with the batch command instead, and its path printed.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake -S . -B build >/dev/null
# Only what a first start needs: the program, the batch command and the examples;
# ./test.sh builds the tests and benchmarks.
cmake --build build -j "$(nproc)" --target quorlan quorlan-cli quorlan_examples

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/quorlan "$@"
fi

echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the QUORLAN window cannot open."
picture="$PWD/flownet.png"
build/src/cli/quorlan-cli --picture "$picture"
echo "The flow net of the default problem (wells in a uniform flow) was written to $picture"
