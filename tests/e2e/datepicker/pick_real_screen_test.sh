#!/usr/bin/env bash
# A shell script asks for a date and time with calvoria-pick on a real X screen (Xvfb, with a
# window manager when one is installed): Calvoria comes forward with the request, a real click
# on its confirm button answers, and the script prints what the panel showed.
# usage: pick_real_screen_test.sh CALVORIA CALVORIA_PICK DESK_CLIENT OUTPUT_DIR
set -uo pipefail
usage="usage: pick_real_screen_test.sh CALVORIA CALVORIA_PICK DESK_CLIENT OUTPUT_DIR"
calvoria=${1:?$usage}; pick=${2:?$usage}; client=${3:?$usage}; shots=${4:?$usage}
for tool in Xvfb xdotool xwininfo xprop import dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

readonly SIG=application/x-vnd.KZ-Calvoria
work=$(mktemp -d)
mkdir -p "$work/home" "$work/run" "$work/bin" "$shots"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" PLATFORM_DISPLAY=sdl LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- ${log##*/}"; tail -n 20 "$log"; }
  done
  exit 1
}
wait_for() {
  local what=$1; shift
  for _ in $(seq 1 300); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "$what"
}

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.err" 2>&1 &
pids+=($!)
wait_for "Xvfb did not start" test -s "$work/displayfd"
export DISPLAY=":$(head -1 "$work/displayfd")"
# A window manager that is still starting may catch a new window half-way and leave it unmapped.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.out" 2>&1 &
  pids+=($!)
  wait_for "openbox did not start" wm_ready
fi

"$calvoria" >"$work/calvoria.out" 2>"$work/calvoria.err" &
pids+=($!)
# cal_prop VIEW PROPERTY: a property of a view of Calvoria's window, by scripting.
cal_prop() { "$client" get "$SIG" "$2" "$1" 2>/dev/null; }
cal_prop_is() { [ "$(cal_prop "$1" "$2")" = "$3" ]; }
# The first visible window titled Calvoria (no pipe: a reader that stops early fails the search).
window() {
  local found
  found=$(xdotool search --onlyvisible --name '^Calvoria$' 2>/dev/null) || return 1
  echo "${found%%$'\n'*}"
}
wait_for "Calvoria's window did not show" window
wait_for "Calvoria did not take the date service's name" busctl --user status org.calvoria.Calvoria

# The user's script, as it would be written with zenity.
ln -s "$pick" "$work/bin/calvoria-pick"
cat >"$work/backup.sh" <<'SCRIPT'
#!/bin/sh
when=$(calvoria-pick --time --title=Backup) || exit
echo "Backup at $when"
SCRIPT
chmod +x "$work/backup.sh"
PATH="$work/bin:$PATH" "$work/backup.sh" >"$work/script.out" 2>"$work/script.err" &
script=$!
pids+=("$script")

wait_for "the confirm button reads \"$(cal_prop done Label)\", not \"> Backup\"" cal_prop_is done Label "> Backup"
shown="$(cal_prop year Value)-$(cal_prop mon Value)-$(cal_prop day Value) $(cal_prop hour Value):$(cal_prop min Value)"
expected="Backup at $(date -d "$shown" '+%x %H:%M')" || fail "the panel shows \"$shown\""
import -window root "$shots/pick-request.png" 2>/dev/null

# Where the window's client area is on the screen (xwininfo counts a window manager's frame right).
read -r x y <<<"$(xwininfo -id "$(window)" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')"
xdotool mousemove $((x + 270)) $((y + 58)) click 1
ended() { ! kill -0 "$script" 2>/dev/null; }
wait_for "the script did not end after the click on the confirm button" ended
wait "$script" || fail "the script ended with status $?"
[ "$(cat "$work/script.out")" = "$expected" ] || fail "the script printed \"$(cat "$work/script.out")\", not \"$expected\""
wait_for "the panel did not go back to idle" cal_prop_is done Enabled false
import -window root "$shots/pick-answered.png" 2>/dev/null
echo "the script printed: $expected"
