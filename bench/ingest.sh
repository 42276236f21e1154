#!/usr/bin/env bash
# The whole program's ingest: lork --headless replaying a capture of a busy
# simulated channel through FILE:, against `wc -l` reading the same file.
#   bench/ingest.sh BUILD_DIR [LINES]
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
LINES="${2:-990800}"
LORK="$BUILD/src/lork"
TNCSIM="$BUILD/tools/tncsim/tncsim"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT

"$TNCSIM" --capture "$LINES" --stations 120 --rate 1200 --seed 3 > "$T/cap.txt"
"$LORK" --init "$T/station" > /dev/null
cp "$T/cap.txt" "$T/station/cap.txt"
: > "$T/station/empty.txt"

now() { date +%s.%N; }
# First-run answers with the capture as the TNC port; the run ends soon
# after the file is read, since the program's clock moves only while idle.
# The clock still moves a little between passes, so the end is set well
# past the time a long capture takes: too short, it cuts the capture off.
run() {
  rm -f "$T/station/CFIGacar.LRK"
  printf 'wait 1\ntext n0call\nenter\ntext FILE:%s\nenter\nenter\nenter\nenter\nenter\nenter\nenter\nenter\n' "$1" > "$T/keys"
  local t0 t1
  t0=$(now)
  "$LORK" --headless --dir "$T/station" --keys "$T/keys" --exit-after 3000 > /dev/null 2>&1
  t1=$(now)
  echo "$t0 $t1" | awk '{printf "%.3f", $2 - $1}'
}
base=$(run empty.txt)
full=$(run cap.txt)
t0=$(now); wc -l < "$T/cap.txt" > /dev/null; t1=$(now)
wc=$(echo "$t0 $t1" | awk '{printf "%.4f", $2 - $1}')
awk -v n="$LINES" -v base="$base" -v full="$full" -v wc="$wc" 'BEGIN {
  t = full - base; if (t <= 0) t = 1e-3;
  printf "ingest: lork --headless over a FILE: capture of %d lines: %.3f s (%.3f s of it start and end)\n", n, full, base;
  printf "ingest: %.0f lines/s; wc -l reads the file in %.4f s (%.0f lines/s); lork / wc -l = %.4f\n", n / t, wc, n / wc, (n / t) / (n / wc);
}'
