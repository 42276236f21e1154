#!/usr/bin/env bash
# Regenerates the shipped data files of data/SYSTEM:
#   DXcalls.dat   prefixes of the DXCC entities with their places
#   NWSposns.dat  the weather service's observing sites of the United States
#   CAPGRID.dat   the 37 sectional charts of the chart grid
#
#   tools/datagen/make-data.sh [OUTDIR]   (default: the repository's data/SYSTEM)
#   tools/datagen/make-data.sh --check    regenerate and compare with the shipped files
#
# Inputs, pinned by Debian package version and checksum:
#   hamradio-files 20230502       /usr/share/hamradio-files/cty.csv (country-files.com, MIT)
#   weather-util-data 2.4.4-2     /usr/share/weather-util/stations.gz (ISC; NOAA data, public domain)
#   sectional-charts.txt          chart limits of the FAA sectional charts (public domain), beside this script
# Needs cmake, ninja and a C++ compiler; DATAGEN=path uses an already built datagen.
# Exit code 77: the installed packages are not the pinned ones (--check only).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO="$(cd "$HERE/../.." && pwd)"
CHECK=0
OUT="$REPO/data/SYSTEM"
if [ "${1:-}" = "--check" ]; then CHECK=1; elif [ -n "${1:-}" ]; then OUT="$1"; fi

CTY=/usr/share/hamradio-files/cty.csv
STATIONS=/usr/share/weather-util/stations.gz
declare -A PINNED=(
  [hamradio-files]="20230502 $CTY 64d55707a70bf1e04abefc7f649f426a0254a37e8aadee7393854dba57978159"
  [weather-util-data]="2.4.4-2 $STATIONS df2ea261a8172bb61b2de1062eb26bb6868a3bc0b1ce9918153dec140bc31654"
)
for p in "${!PINNED[@]}"; do
  read -r want file sum <<<"${PINNED[$p]}"
  got="$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || true)"
  if [ "$got" != "$want" ] || ! echo "$sum  $file" | sha256sum -c --status 2>/dev/null; then
    echo "make-data: $p is not the pinned $want (installed: ${got:-none})" >&2
    [ "$CHECK" = 1 ] && exit 77
    exit 1
  fi
done

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
if [ -z "${DATAGEN:-}" ]; then
  cmake -S "$REPO" -B "$TMP/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORK_TESTS=OFF -DLORK_SDL=OFF >/dev/null
  cmake --build "$TMP/build" --target datagen >/dev/null
  DATAGEN="$TMP/build/tools/datagen/datagen"
fi

[ "$CHECK" = 1 ] && OUT="$TMP/out"
mkdir -p "$OUT"
gzip -dc "$STATIONS" > "$TMP/stations"
"$DATAGEN" dxcalls "$CTY" "$OUT/DXcalls.dat"
"$DATAGEN" nws "$TMP/stations" "$OUT/NWSposns.dat"
"$DATAGEN" capgrid "$HERE/sectional-charts.txt" "$OUT/CAPGRID.dat"

if [ "$CHECK" = 1 ]; then
  for f in DXcalls.dat NWSposns.dat CAPGRID.dat; do
    cmp "$OUT/$f" "$REPO/data/SYSTEM/$f" || { echo "make-data: data/SYSTEM/$f is not what the inputs give" >&2; exit 1; }
  done
  echo "make-data: the shipped files are what the pinned inputs give"
else
  echo "make-data: $(($(wc -l < "$OUT/DXcalls.dat") - 1)) prefixes, $(wc -l < "$OUT/NWSposns.dat") sites, $(wc -l < "$OUT/CAPGRID.dat") charts in $OUT"
fi
