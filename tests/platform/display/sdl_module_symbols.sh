#!/usr/bin/env bash
# The SDL module exports its entry alone and carries none of the program's state; the programs
# link neither SDL nor the libraries that come with it, nor libical.
# usage: sdl_module_symbols.sh MODULE PROGRAM...
set -uo pipefail
module=${1:?usage}; shift
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

exported=$(nm -D --defined-only "$module" | awk '{print $3}' | sort -u | tr '\n' ' ')
[ "$exported" = "calvoria_sdl_module " ] || fail "$module exports '$exported', not calvoria_sdl_module alone"
# The launcher's startup id is read once, by the program: the module has no code that reads it.
# (Read whole before grep: a grep that stops at its first match would cut the pipe short, and
# pipefail would count that as no match.)
symbols=$(nm -C --defined-only "$module")
grep -qE '^[0-9a-f]+ [TtWi] x11_startup_id' <<<"$symbols" && fail "$module carries x11_startup_id"
dynamic=$(readelf -d "$module")
grep -q 'NEEDED.*libSDL2' <<<"$dynamic" || fail "$module does not link SDL"

for program in "$@"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  [ -n "$needed" ] || fail "no NEEDED entries read from $program"
  # (xkbcommon is the X11 backend's too: it gives key symbols their characters.) libical and
  # ICU come with the iCalendar module alone.
  for library in libSDL2 libwayland libdecor libpulse libasound libdbus libical libicu; do
    [[ " $needed" == *" $library"* ]] && fail "$program links $library ($needed)"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "module and programs in order"
