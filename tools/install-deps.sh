#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when
# they are missing, and any further packages named as arguments (fuzz/run.sh asks
# for clang). apt-get runs directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libx11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdg-utils desktop-file-utils shared-mime-info
  libuemf-dev libeigen3-dev nlohmann-json3-dev
  pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib
  python3-pandas python3-xarray python3-distributed
  appstream lintian dpkg-dev fakeroot file help2man bash-completion man-db
  emscripten nodejs chromium
  "$@"
)
# npm comes with nodejs from some sources; Debian's own package only where it does not.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
else
  apt_get=(sudo apt-get)
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
