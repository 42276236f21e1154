#!/usr/bin/env bash
# The window under a virtual X server: the start to the first frame shown
# (time and peak memory), and the ingest of a capture in the window against
# the same capture headless. Min and median of RUNS runs, lork pinned to
# CPU $LORK_BENCH_CPU (default 0), this script on another one.
#   bench/window.sh BUILD_DIR [LINES] [RUNS]
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
LINES="${2:-990800}"
RUNS="${3:-5}"
CPU="${LORK_BENCH_CPU:-0}"
LORK="$BUILD/src/lork"
TNCSIM="$BUILD/tools/tncsim/tncsim"
if ! command -v xvfb-run > /dev/null || ! command -v /usr/bin/time > /dev/null; then
  echo "window: skipped (needs xvfb-run and /usr/bin/time)"
  exit 0
fi
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
# The poller below must not take lork's CPU.
taskset -pc "$(( (CPU + 1) % $(nproc) ))" $$ > /dev/null

"$LORK" --init "$T/station" > /dev/null
: > "$T/cap.txt"
: > "$T/empty.txt"
# Two configurations from the first-run answers (as in ingest.sh): /CAP
# plays the capture, /NIL an empty file. Each run gets a fresh copy of the
# station, as a run leaves logs behind.
for ext in CAP NIL; do
  file=cap.txt
  [ "$ext" = NIL ] && file=empty.txt
  printf 'wait 1\ntext n0call\nenter\ntext FILE:%s/%s\nenter\nenter\nenter\nenter\nenter\nenter\nenter\nenter\n' "$T" "$file" > "$T/keys"
  "$LORK" --headless --dir "$T/station" --keys "$T/keys" --exit-after 30 > /dev/null 2>&1
  mv "$T/station/CFIGacar.LRK" "$T/station/CFIGacar.$ext"
  grep -q "FILE:$T/$file" "$T/station/CFIGacar.$ext" || { echo "window: the first-run answers no longer set the port" >&2; exit 1; }
done

# Start: the shortest run of a configured station, to its first frame.
"$TNCSIM" --capture "$LINES" --stations 120 --rate 1200 --seed 3 > "$T/cap.txt"

fresh() { rm -rf "$T/run"; cp -a "$T/station" "$T/run"; }
start() {
  fresh
  xvfb-run -a bash -c 'echo "t0=$EPOCHREALTIME" >&2; LORK_FIRST_FRAME_NOTE=1 exec /usr/bin/time -v taskset -c '"$CPU"' "$0" --dir "$1" --exit-after 0.01 /NIL' \
    "$LORK" "$T/run" > /dev/null 2> "$T/start.err" || true
  local t0 shown rss all
  t0=$(grep -o 't0=[0-9.]*' "$T/start.err" || true)
  shown=$(sed -n 's/^lork: first frame shown at //p' "$T/start.err")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$T/start.err")
  all=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$T/start.err" | awk -F: '{print $(NF-1) * 60 + $NF}')
  echo "${t0#t0=} $shown $rss $all"
}

# Ingest: from the capture's second chunk (the first is read during the
# TNC set-up, which a real-time window spends seconds in) to its closing at
# the end of the file. Watched in /proc by the shell's own builtins, so the
# watching forks nothing.
SIZE=$(stat -c %s "$T/cap.txt")
FD="" POS=-1
find_fd() {  # pid: FD of the open capture, or "" once the process is gone
  local fd
  FD=""
  while kill -0 "$1" 2> /dev/null; do
    for fd in /proc/"$1"/fd/*; do
      if [ "$fd" -ef "$T/cap.txt" ]; then FD=${fd##*/}; return; fi
    done
  done
}
read_pos() {  # pid: POS of the capture's descriptor, -1 once it is closed
  local k v
  POS=-1
  [ /proc/"$1"/fd/"$FD" -ef "$T/cap.txt" ] || return 0
  while read -r k v; do
    if [ "$k" = pos: ]; then POS=$v; return 0; fi
  done 2> /dev/null < /proc/"$1"/fdinfo/"$FD" || true
}
# Headless runs twice: on its own stepped clock, which stands still while
# lines come (no periodic work at all), and at real speed as the window
# runs, which tells the window's own cost from the clock's.
ingest() {  # headless | realtime | window
  fresh
  rm -f "$T/pid"
  if [ "$1" = headless ]; then
    # Its clock moves a little between passes: a short end would close the
    # capture before it is read (see ingest.sh).
    bash -c 'echo $$ > "$1/pid"; exec taskset -c '"$CPU"' "$0" --headless --dir "$1/run" --exit-after 3000 /CAP' \
      "$LORK" "$T" > /dev/null 2>&1 &
  elif [ "$1" = realtime ]; then
    bash -c 'echo $$ > "$1/pid"; exec taskset -c '"$CPU"' "$0" --headless --clock "$(date +%H:%M:%S)" --time-scale 1 --dir "$1/run" --exit-after 120 /CAP' \
      "$LORK" "$T" > /dev/null 2>&1 &
  else
    xvfb-run -a bash -c 'echo $$ > "$1/pid"; exec taskset -c '"$CPU"' "$0" --dir "$1/run" --exit-after 120 /CAP' \
      "$LORK" "$T" > /dev/null 2>&1 &
  fi
  local job=$! pid="" t0="" t1="" pos0=0 last=0
  while [ -z "$pid" ]; do [ -s "$T/pid" ] && pid=$(cat "$T/pid"); done
  find_fd "$pid"
  if [ -n "$FD" ]; then
    while :; do
      read_pos "$pid"
      if [ "$POS" -lt 0 ]; then break; fi
      last=$POS
      if [ -z "$t0" ] && [ "$POS" -gt 65536 ]; then t0=$EPOCHREALTIME pos0=$POS; fi
    done
    t1=$EPOCHREALTIME
  fi
  # Its numbers are taken; the rest of the run is of no interest.
  kill -KILL "$pid" 2> /dev/null || true
  wait "$job" 2> /dev/null || true
  if [ -z "$t0" ]; then echo "window: the $1 run did not read the capture" >&2; exit 1; fi
  # The capture closed before its end was reached: the run ended early, and
  # a rate over the whole file would count lines never read.
  if [ "$last" -lt $((SIZE / 100 * 95)) ]; then
    echo "window: the $1 run closed the capture at byte $last of $SIZE" >&2
    exit 1
  fi
  awk -v n="$LINES" -v size="$SIZE" -v pos0="$pos0" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%.0f\n", n * (size - pos0) / size / (b - a) }'
}

: > "$T/starts"
: > "$T/rates"
for ((i = 0; i < RUNS; ++i)); do
  start >> "$T/starts"
  echo "$(ingest headless) $(ingest window) $(ingest realtime)" >> "$T/rates"
done

stats() {  # column of numbers -> "min median"
  sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s\n", v[1], m }'
}
read -r f_min f_med < <(awk 'NF == 4 { printf "%.1f\n", ($2 - $1) * 1000 }' "$T/starts" | stats)
read -r m_min m_med < <(awk 'NF == 4 { printf "%.1f\n", $3 / 1024 }' "$T/starts" | stats)
read -r a_min a_med < <(awk 'NF == 4 { printf "%.0f\n", $4 * 1000 }' "$T/starts" | stats)
read -r h_min h_med < <(awk '{ print $1 }' "$T/rates" | stats)
read -r w_min w_med < <(awk '{ print $2 }' "$T/rates" | stats)
read -r s_min s_med < <(awk '{ print $3 }' "$T/rates" | stats)
read -r r_min r_med < <(awk '{ printf "%.3f\n", $2 / $1 }' "$T/rates" | stats)
read -r q_min q_med < <(awk '{ printf "%.3f\n", $2 / $3 }' "$T/rates" | stats)
echo "window: start to the first frame shown under xvfb-run: min $f_min ms, median $f_med ms; peak memory min $m_min MB, median $m_med MB (/usr/bin/time -v, whole run of --exit-after 0.01: min $a_min ms, median $a_med ms)"
echo "window: ingest of $LINES lines through FILE:, lines/s min/median: headless $h_min/$h_med, headless at real speed $s_min/$s_med, window $w_min/$w_med ($RUNS runs)"
echo "window: window/headless min $r_min, median $r_med; window/headless at real speed min $q_min, median $q_med"
