#!/usr/bin/env bash
# Calvoria given only a Wayland compositor (weston, on its X11 backend under Xvfb, which has a
# seat, and on its headless backend, which has none): native Wayland is refused with one line
# on standard error and status 1, before the program takes its bus name; never a crash, a
# window that vanishes at the first menu, or a process left holding the name.
# usage: wayland_test.sh CALVORIA
set -uo pipefail
calvoria=${1:?usage: wayland_test.sh CALVORIA}
for tool in Xvfb weston dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
unset PLATFORM_DISPLAY SDL_VIDEODRIVER

source "$(dirname "$0")/screen_lib.sh"

start_screen x
x_display=$DISPLAY
unset DISPLAY

# start_weston NAME BACKEND: a compositor on its own socket.
start_weston() {
  DISPLAY=$x_display weston --backend="$2" --socket="$1" --width=800 --height=600 --idle-time=0 \
    >"$work/weston-$1.log" 2>&1 &
  pids+=($!)
  wait_for "weston ($2) did not start" test -S "$XDG_RUNTIME_DIR/$1"
}
start_weston seat x11-backend.so
start_weston seatless headless-backend.so

# Whether any program holds Calvoria's bus name (the signature's own name on the bus).
name_taken() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -qi calvoria
}

# One row per desktop: socket, DISPLAY (empty: none), SDL_VIDEODRIVER (empty: SDL's choice).
while read -r socket display driver; do
  [ "$display" = - ] && display=""
  [ "$driver" = - ] && driver=""
  row="WAYLAND_DISPLAY=$socket DISPLAY=$display SDL_VIDEODRIVER=$driver"
  env -u DISPLAY WAYLAND_DISPLAY="$socket" ${display:+DISPLAY=$display} ${driver:+SDL_VIDEODRIVER=$driver} \
    timeout 30 "$calvoria" >"$work/calvoria.out" 2>"$work/calvoria.err"
  status=$?
  [ "$status" -eq 1 ] || fail "$row: Calvoria ended with status $status, not 1"
  lines=$(wc -l <"$work/calvoria.err")
  [ "$lines" -eq 1 ] || fail "$row: $lines lines on standard error, not one"
  grep -q "Wayland" "$work/calvoria.err" || fail "$row: the line does not say why: $(cat "$work/calvoria.err")"
  name_taken && fail "$row: Calvoria's bus name is taken after the refusal"
done <<ROWS
seat - -
seatless - -
seat $x_display wayland
ROWS
echo "PASS"
