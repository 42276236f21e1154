#!/usr/bin/env bash
# Runs the demo station on the simulated TNC: in a window when there is a
# display, else headless for a minute of program time, leaving a snapshot
# and the screen text in demo-out/.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: scripts/demo.sh BINARY" >&2
  exit 2
fi
bin=$1
[[ $bin == */* ]] || bin=./$bin
if [ ! -x "$bin" ]; then
  echo "demo: no lork binary at $1 (run make build first)" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" --demo
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/demo-out
mkdir -p "$out"
echo "demo: no display; running headless for 60 s of program time"
"$bin" --demo --headless --exit-after 60 --snapshot "$out/demo.png" --screen-text "$out/demo.txt"
echo "$out/demo.png"
echo "$out/demo.txt"
