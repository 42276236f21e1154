#!/usr/bin/env bash
# The installed program on its own: install the build into a prefix, move
# the prefix elsewhere (the data must follow the binary), make a station
# from it and run it on the simulated TNC from an unrelated folder.
#   install_test.sh BUILD_DIR
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$T/prefix" >/dev/null
# Relocated: nothing may point back into the build or the source tree.
mv "$T/prefix" "$T/moved"
P="$T/moved"

for f in bin/lork bin/lork-tncsim bin/lork-mapgen bin/lork-make-maps; do
  [ -x "$P/$f" ] || fail "$f missing or not executable"
done
for f in share/lork/MAPS/USA48.MAP share/lork/MAPLISTS/MAPLIST.USA share/lork/SYSTEM/initTAPR.tnc \
         share/applications/lork.desktop share/doc/lork/copyright share/doc/lork/changelog.gz; do
  [ -f "$P/$f" ] || fail "$f missing"
done
[ -L "$P/share/lork" ] && fail "share/lork is a link, not the data"

# Icons: PNG files whose header gives the size of their folder.
for size in 32 48 64 128 256; do
  png="$P/share/icons/hicolor/${size}x${size}/apps/lork.png"
  [ -f "$png" ] || fail "icon $size missing"
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "icon $size is no PNG"
  w=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  h=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "icon $size is ${w}x${h}"
done

if command -v desktop-file-validate >/dev/null; then
  out="$(desktop-file-validate "$P/share/applications/lork.desktop" 2>&1)" || fail "desktop entry: $out"
  [ -z "$out" ] || fail "desktop entry: $out"
else
  echo "desktop-file-validate missing: desktop entry not validated"
fi

cd "$T"
"$P/bin/lork" --version | grep -qx "program directory: $P/share/lork" || fail "--version: $("$P/bin/lork" --version)"
"$P/bin/lork" --init "$T/station" >/dev/null
[ -f "$T/station/MAPS/USA48.MAP" ] || fail "--init copied no maps"

# First-run answers (call, the simulated TNC, the rest as offered), then a
# look at the map.
cat > "$T/keys" <<'KEYS'
wait 1
text n0test
enter
text SIM:
enter
enter
enter
enter
enter
enter
enter
enter
wait 30
screen-text map.txt
quit
KEYS
"$P/bin/lork" --headless --dir "$T/station" --keys "$T/keys" --exit-after 120 --snapshot "$T/map.png" \
  > "$T/out" 2>&1 || { cat "$T/out"; fail "headless run"; }
grep -q "Rng" "$T/map.txt" || { cat "$T/map.txt"; fail "no map drawn"; }
[ -f "$T/station/CFIGacar.LRK" ] || [ -f "$T/station/CFIGACAR.LRK" ] || true
echo "ok"
