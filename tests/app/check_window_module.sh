#!/bin/bash
# The executable and its window module, from outside: `ringside` links no window, GL or sound
# library; the module carries none of the engine or game (it uses the executable's); and a copy of
# the executable without its module (or with a broken one) plays headless all the same, while a
# window run there ends with one line naming the module's trouble and exit code 1.
# Usage: check_window_module.sh RINGSIDE WINDOW_MODULE
set -uo pipefail
bin=$1
module=$2
[ -f "$module" ] || { echo "FAIL: no window module at $module" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

needed=$(readelf -d "$bin" | grep NEEDED)
for lib in SDL2 GLESv2 EGL openal asound pulse X11 wayland; do
  grep -qi "$lib" <<<"$needed" && fail "ringside needs $lib: $needed"
done
# Strong definitions only: inline functions and templates of the headers may be in both, and bind
# to the executable's at load time.
strong() { nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ && $3 !~ /^(__bss_start|_edata|_end)$/ { print $3 }' | sort -u; }
strong "$bin" >"$work/bin-symbols"
strong "$module" >"$work/module-symbols"
[ -s "$work/bin-symbols" ] || fail "ringside exports nothing for the window module"
both=$(comm -12 "$work/bin-symbols" "$work/module-symbols")
[ -z "$both" ] || fail "the window module has its own copies of:
$(head -n 5 <<<"$both" | c++filt)"

cp "$bin" "$work/ringside"
"$work/ringside" --autoplay --frames 300 --seed 3 --data-dir "$work/data" >"$work/out" 2>&1 ||
  fail "headless without the module: $(cat "$work/out")"

check_window_refused() {  # what: the case; pattern: what the error line says
  local what=$1 pattern=$2
  SDL_VIDEODRIVER=offscreen "$work/ringside" --screenshot "$work/shot.png" --frames 5 --data-dir "$work/data" \
    >"$work/out" 2>"$work/err"
  local code=$?
  [ "$code" -eq 1 ] || fail "$what: exit code $code, not 1: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one error line: $(cat "$work/err")"
  grep -q "ringside: cannot load the window module: .*$pattern" "$work/err" ||
    fail "$what: the line does not say why: $(cat "$work/err")"
}
check_window_refused "module missing" "ringside-window.so: cannot open shared object file"
echo "not a module" >"$work/ringside-window.so"
check_window_refused "module broken" "ringside-window.so: .*\(invalid ELF header\|file too short\)"
echo "ok"
