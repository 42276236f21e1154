#!/usr/bin/env bash
# The first start of `lork` on a new account makes the default station
# directory and asks the first-run questions; bad homes are refused whole.
#   first_start_test.sh LORK_EXE
set -euo pipefail
LORK="$1"
T="$(mktemp -d)"
trap 'chmod -R u+w "$T" 2>/dev/null; rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$T"

mkdir home
printf 'wait 2\nscreen-text %s/q.txt\nquit\n' "$T" > keys
env -u LORK_HOME HOME="$T/home" "$LORK" --headless --keys keys --exit-after 10 > out 2> err || true
grep -q "created the station directory $T/home/.local/share/lork" err || { cat err; fail "no notice"; }
[ -f home/.local/share/lork/MAPS/USA48.MAP ] || fail "station directory not made"
grep -qi "call" q.txt || { cat q.txt; fail "no first-run question"; }
ls -a home/.local/share | grep -q -- '-new-' && fail "temporary folder left"

# LORK_HOME names a file: refused.
echo x > afile
set +e
LORK_HOME="$T/afile" "$LORK" --headless --exit-after 1 > out 2> err; rc=$?
set -e
[ $rc = 2 ] || fail "LORK_HOME file: exit $rc"
grep -q "not a directory" err || { cat err; fail "LORK_HOME file: message"; }

# A home that cannot be written: refused, nothing half made.
if [ "$(id -u)" != 0 ]; then
  mkdir ro && chmod a-w ro
  set +e
  env -u LORK_HOME HOME="$T/ro" "$LORK" --headless --exit-after 1 > out 2> err; rc=$?
  set -e
  [ $rc = 2 ] || fail "read-only home: exit $rc"
  [ -s err ] || fail "read-only home: no message"
  [ -z "$(ls -A ro)" ] || fail "read-only home: something was made"
else
  # root writes anywhere; a home below a file cannot be made.
  set +e
  env -u LORK_HOME HOME="$T/afile/home" "$LORK" --headless --exit-after 1 > out 2> err; rc=$?
  set -e
  [ $rc = 2 ] || fail "unmakeable home: exit $rc"
  grep -q "cannot create" err || { cat err; fail "unmakeable home: message"; }
fi

# An explicit --dir that does not exist stays an error.
set +e
"$LORK" --headless --dir "$T/nowhere" --exit-after 1 > out 2> err; rc=$?
set -e
[ $rc = 2 ] || fail "--dir nowhere: exit $rc"
[ ! -e nowhere ] || fail "--dir nowhere was made"
echo ok
