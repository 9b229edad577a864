#!/bin/bash
# `ringside simulate` from outside: it plays without a display and writes its report; every bad
# option or values file ends with one line on standard error and exit code 2.
# Usage: check_simulate_command.sh RINGSIDE
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY "$bin" simulate --careers 2 --levels 1 --threads 2 --quiet --out "$work/run" \
  >"$work/out" 2>"$work/err" || fail "a small run failed: $(cat "$work/err")"
[ -s "$work/err" ] && fail "a quiet run wrote to standard error: $(cat "$work/err")"
[ -n "$(ls -A "$work/run" 2>/dev/null)" ] || fail "no report in $work/run"

echo '{"score_inc1": ' >"$work/broken.json"
echo '["score_inc1"]' >"$work/array.json"
while IFS= read -r args; do
  # shellcheck disable=SC2086
  "$bin" simulate --careers 1 --levels 1 --quiet --out "$work/bad" $args >/dev/null 2>"$work/err"
  code=$?
  [ "$code" -eq 2 ] || fail "simulate $args: exit code $code, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "simulate $args: not one line: $(cat "$work/err")"
done <<EOT
--remote-config $work/broken.json
--remote-config $work/array.json
--remote-config $work/missing.json
--compare $work/broken.json
--accuracy normal:0.7
--videos ads=0.5
--policy everything
--shard 2/2
EOT
[ -e "$work/bad" ] && fail "a refused run wrote a report"
exit 0
