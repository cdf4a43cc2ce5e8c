#!/usr/bin/env bash
# Builds the Debian package in a build folder and checks it as a user would get
# it: lintian reports no error, and the package unpacked into a scratch folder
# with dpkg-deb -x runs from there (the batch command's help, a picture, a worked
# example, and the Python module).
#   packaging/check-package.sh [BUILD-DIR]      (default: build)
set -euo pipefail
build=$(realpath "${1:-build}")
[ -f "$build/CPackConfig.cmake" ] || { echo "no CPack configuration in $build; configure and build first"; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/package/quorlan_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends

echo "== lintian"
status=0
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || { echo "lintian reports errors"; exit 1; }

echo "== unpacked with dpkg-deb -x"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
cli="$root/usr/bin/quorlan-cli"
for file in "$root/usr/bin/quorlan" "$cli"; do
  if file "$file" | grep -q 'not stripped'; then echo "not stripped: $file"; exit 1; fi
done
"$cli" --help | head -1
"$cli" --problem wells --picture "$scratch/net.png" --size 640x480
[ "$(head -c 4 "$scratch/net.png" | od -An -c | tr -d ' ')" = "211PNG" ] || { echo "no PNG written"; exit 1; }
echo "picture written: $(stat -c %s "$scratch/net.png") bytes"
[ "$("$cli" --list-examples | wc -l)" -ge 8 ] || { echo "the examples are missing"; exit 1; }
"$cli" --example toth-regional --picture "$scratch/toth.svg"
PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import sys, quorlan
assert quorlan.__file__.startswith(sys.argv[1]), quorlan.__file__
r = quorlan.Problem("multiple").calculate()
print("python module:", quorlan.__file__, r.head.shape)' "$root"
echo "package check passed: $(basename "$deb")"
