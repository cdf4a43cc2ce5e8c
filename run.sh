#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the program.
# Arguments go to the program (a document to open, /p FILE to print it, ...).
# ./run.sh --web [PORT] builds the page (build-web/) and serves it on localhost.
# Without a display there is no window to show: the default flow net is written
# to flownet.png with the batch command instead, and its path printed.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake -S . -B build >/dev/null
if [ "${1:-}" = "--web" ]; then
  # The worked examples the page lists are made by the batch command.
  cmake --build build -j "$(nproc)" --target quorlan_examples
  web/build.sh
  port=${2:-8000}
  echo "QUORLAN in the browser: http://localhost:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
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
