#!/usr/bin/env bash
# The Debian package of the build: made with CPack, its files in place,
# and lintian finds no error in it.
#   deb_test.sh BUILD_DIR     (exit 77: skipped, a tool is missing)
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$T" && cpack -G DEB -B "$T" --config "$BUILD/CPackConfig.cmake" >"$T/cpack.log" 2>&1) ||
  { cat "$T/cpack.log"; fail "cpack"; }
deb="$(ls "$T"/lork_*_*.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || { ls "$T"; fail "no lork_<version>_<arch>.deb"; }

list="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/lork ./usr/bin/lork-tncsim ./usr/bin/lork-mapgen ./usr/share/lork/MAPS/USA48.MAP \
         ./usr/share/applications/lork.desktop ./usr/share/icons/hicolor/256x256/apps/lork.png \
         ./usr/share/doc/lork/copyright ./usr/share/doc/lork/changelog.gz; do
  grep -q " $f\$" <<<"$list" || fail "$f not in the package"
done
deps="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libpng zlib1g; do
  grep -q "$lib" <<<"$deps" || fail "Depends lacks $lib: $deps"
done
grep -q direwolf <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks direwolf"

set +e
lintian --no-tag-display-limit "$deb" >"$T/lintian.log" 2>&1
set -e
if grep -q '^E:' "$T/lintian.log"; then
  cat "$T/lintian.log"
  fail "lintian reports errors"
fi
grep -E '^[WE]:' "$T/lintian.log" || true
echo ok
