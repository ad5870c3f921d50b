#!/usr/bin/env bash
# The first start in the user's language, as the programs run from the build tree (their
# dictionaries beside them) on the headless display and a session bus of their own: with
# LANG=de_DE.UTF-8 and no language stored, Calvoria and AskAlmer come up in German, and Calvoria
# stores "deDE" for both (AskAlmer alone has no settings folder to store it in); a later start in another locale keeps the stored choice; a locale without a
# dictionary keeps the built-in texts and stores nothing.
# usage: first_start_language_test.sh CALVORIA ASKALMER DESK_CLIENT
set -uo pipefail
usage="usage: first_start_language_test.sh CALVORIA ASKALMER DESK_CLIENT"
calvoria=${1:?$usage}
askalmer=${2:?$usage}
client=${3:?$usage}
for tool in dbus-run-session getfattr; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pid=""
source "$(dirname "$0")/../lib.sh"
e2e_processes=(pid)

export PLATFORM_DISPLAY=headless ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
unset LANGUAGE LC_ALL LC_MESSAGES
stored() {
  getfattr --absolute-names -e hex -n user._last_lg_selected "$XDG_CONFIG_HOME/_LP_x-vnd.KZ/kz_simpel_locale" \
    2>/dev/null | sed -n 's/^user._last_lg_selected=//p'
}

# run PROGRAM SIGNATURE VIEW LABEL LANG: starts the program in LANG, waits until the view shows
# LABEL, ends it.
run() {
  local name
  name=$(basename "$1")
  LANG=$5 "$1" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  wait_for "$name in $5 does not show \"$4\" on \"$3\" (it shows \"$(prop "$2" Label "$3")\")" \
    prop_is "$2" Label "$3" "$4"
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=""
}
readonly CSTR_DEDE=0x4353545264654445

# ---- German at the first start of each program; Calvoria's choice holds for both
private_home calvoria-first
run "$calvoria" "$CALVORIA_SIG" clip Kopie de_DE.UTF-8
[ "$(stored)" = "${CSTR_DEDE}00" ] || fail "Calvoria's first start stored \"$(stored)\", not deDE"
run "$askalmer" "$ASKALMER_SIG" askb "Datum fragen" fr_FR.UTF-8
private_home askalmer-first
run "$askalmer" "$ASKALMER_SIG" askb "Datum fragen" de_AT.UTF-8
run "$calvoria" "$CALVORIA_SIG" clip Kopie de_CH.UTF-8
[ "$(stored)" = "${CSTR_DEDE}00" ] || fail "Calvoria's first start after AskAlmer stored \"$(stored)\", not deDE"
run "$askalmer" "$ASKALMER_SIG" askb "Datum fragen" en_US.UTF-8

# ---- A stored choice wins over the locale
private_home chosen
run "$calvoria" "$CALVORIA_SIG" clip Kopie de_DE.UTF-8
run "$calvoria" "$CALVORIA_SIG" clip Kopie fr_FR.UTF-8

# ---- No dictionary for the locale: the built-in texts, nothing stored
private_home japanese
run "$calvoria" "$CALVORIA_SIG" clip Clip ja_JP.UTF-8
[ -z "$(stored)" ] || fail "a start without a fitting dictionary stored \"$(stored)\""
echo "PASS"
