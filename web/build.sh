#!/usr/bin/env bash
# Builds the page into build-web/: a static folder that runs from any web server
# (or ./run.sh --web), with no server-side code.
#   1. the Qt-free core as WebAssembly with Debian's emscripten (build-web-core/),
#   2. the forms' declarations serialised from that core into web/generated/,
#      with the worked examples the native build made (build/share/quorlan/examples),
#   3. the TypeScript page bundled by vite (npm ci first when node_modules is missing
#      or older than package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# Debian's emscripten finds its node modules there; node's fetch would shadow the
# module loader's file reading.
export NODE_PATH=/usr/share/nodejs
jobs=${JOBS:-$(nproc)}

core_build=build-web-core
# -O2, as the native build: the level the results are checked at. ccache, where
# it is installed, keeps the core's objects between builds.
# Eigen and nlohmann_json are header-only: the host's headers serve the WebAssembly build too.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# nlohmann_json's headers live in /usr/include itself, which must not come
# before emscripten's own C headers: the WebAssembly build gets a folder of its
# own holding only them.
json_config="$core_build/host-json"
mkdir -p "$json_config/include"
ln -sfn /usr/include/nlohmann "$json_config/include/nlohmann"
cat > "$json_config/nlohmann_jsonConfig.cmake" <<'CONFIG'
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/include")
CONFIG
cat > "$json_config/nlohmann_jsonConfigVersion.cmake" <<'CONFIG'
set(PACKAGE_VERSION 3)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
CONFIG
emcmake cmake -S . -B "$core_build" -DCMAKE_BUILD_TYPE=Release -DQUORLAN_GUI=OFF -DQUORLAN_TESTS=OFF \
  -DQUORLAN_BENCHMARKS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON "${launcher[@]}" \
  -DEigen3_DIR=/usr/share/eigen3/cmake -Dnlohmann_json_DIR="$root/$json_config" >/dev/null
cmake --build "$core_build" -j "$jobs" --target quorlan_core

generated=web/generated
mkdir -p "$generated" web/public/examples
cp "$core_build/web/wasm/quorlan_core.js" "$core_build/web/wasm/quorlan_core.wasm" "$generated/"
node --no-experimental-fetch web/tools/write-declarations.mjs "$generated/quorlan_core.js" "$generated/declarations.json"
examples=build/share/quorlan/examples
rm -f web/public/examples/*
if [ -f "$examples/index" ]; then
  cp "$examples/index" "$examples/"*.qlf "$examples/"*.txt web/public/examples/
else
  echo "web/build.sh: no worked examples in $examples (build the native quorlan_examples target first); the page lists none" >&2
  : > web/public/examples/index
fi

cd web
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
npx tsc --noEmit
npx vite build --outDir "$root/build-web" --emptyOutDir >/dev/null
# Every file of the page, for the service worker to keep on installing (offline.js).
(cd "$root/build-web" && find . -type f ! -name offline-files.json ! -name offline.js ! -name index.html | sort |
  sed 's|^\./||' | node -e 'let s = ""; process.stdin.on("data", (d) => (s += d)).on("end",
    () => process.stdout.write(JSON.stringify(s.split("\n").filter(Boolean)) + "\n"))' > offline-files.json)
echo "The page is in $root/build-web"
