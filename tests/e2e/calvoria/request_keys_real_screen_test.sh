#!/usr/bin/env bash
# The keyboard and the window's close while another program waits for a date, on a real X
# screen (Xvfb) and a session bus of its own: with a request pending, real Down and Enter keys
# answer it with the edited date, Escape cancels it, an open menu keeps Down and Escape to
# itself (the day and the request stay), and closing the window by its close control sends the
# cancel before Calvoria ends.
# usage: request_keys_real_screen_test.sh CALVORIA DESK_CLIENT CLOSE_WINDOW
set -uo pipefail
usage="usage: request_keys_real_screen_test.sh CALVORIA DESK_CLIENT CLOSE_WINDOW"
calvoria=${1:?$usage}
client=${2:?$usage}
close_window=${3:?$usage}
for tool in Xvfb xdotool xwininfo dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
source "$(dirname "$0")/../lib.sh"
private_home home
export PLATFORM_DISPLAY=sdl TZ=UTC
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

cal_pid=""
client_pid=""
e2e_processes=(client_pid cal_pid)

start_screen screen

# ask NAME: the client asks (preset 2024/02/29 13:05 UTC); waits until the panel took it.
readonly preset=1709211900
ask() {
  "$client" ask "$1" "$preset" >"$work/$1.out" 2>"$work/$1.err" &
  client_pid=$!
  wait_for "desk_client did not ask" grep -qx asked "$work/$1.out"
  expect_cal done Label "> $1"
  expect_cal day Value 29
}
answered() {
  wait "$client_pid" || fail "desk_client ended with status $?"
  client_pid=""
}

"$calvoria" >"$work/calvoria.out" 2>"$work/calvoria.err" &
cal_pid=$!
wait_for "Calvoria showed no window" window_of Calvoria
cal=$(window_of Calvoria)

# ---- Down, then Enter: the answer carries the edited day
ask enter
keys Down
expect_cal day Value 28
keys Return
answered
grep -qx "field >stype LONG 1" "$work/enter.out" || fail "Enter did not answer (>stype 1)"
grep -qx "field >time LLNG $((preset - 86400))" "$work/enter.out" || fail "Enter's answer is not 2024/02/28 13:05"
expect_cal done Enabled false

# ---- Escape: the cancel, with the request's own "_itor"
ask escape
keys Escape
answered
grep -qx "field >stype LONG 0" "$work/escape.out" || fail "Escape did not cancel (>stype 0)"
grep -qx "itor returned" "$work/escape.out" || fail "Escape's cancel lacks the request's \"_itor\""
expect_cal done Enabled false

# ---- An open menu keeps its Escape: the menu closes, the request still waits
ask menu
click_in "$cal" 27 23
wait_for "the menu field's click opened no menu" popup_geometry "$cal"
keys Down Down Down Down Down Down Escape
wait_for "Escape did not close the open menu" no_popup "$cal"
expect_cal done Enabled true
expect_cal day Value 29
kill -0 "$client_pid" 2>/dev/null || fail "the request was answered by the menu's Escape: $(cat "$work/menu.out")"
grep -q '^field' "$work/menu.out" && fail "the menu's Escape reached the request: $(cat "$work/menu.out")"

# ---- Closing the window by its close control: the cancel first, then the end
"$close_window" "$cal" || fail "the window cannot be closed by its close control"
answered
grep -qx "field >stype LONG 0" "$work/menu.out" || fail "closing during a request sent no cancel"
grep -qx "field >state CSTR cancel" "$work/menu.out" || fail "the close's answer is not \"cancel\""
wait "$cal_pid"
status=$?
cal_pid=""
[ "$status" -eq 0 ] || fail "Calvoria ended with status $status"
echo "PASS"
