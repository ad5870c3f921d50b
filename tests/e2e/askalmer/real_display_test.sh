#!/usr/bin/env bash
# AskAlmer and Calvoria on a real X screen (Xvfb) with a session bus of their own: a real click
# on "Ask Date" starts Calvoria through its hint, Calvoria shows the preset, a real key steps the
# day, a real click on the confirm button sends the answer, AskAlmer shows it; screenshots of
# both windows are kept in the build tree.
set -uo pipefail
usage="usage: real_display_test.sh ASKALMER CALVORIA SHOTS DESK_CLIENT"
askalmer=${1:?$usage}
calvoria=${2:?$usage}
shots=${3:?$usage}
client=${4:?$usage}
for tool in Xvfb xdotool import dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/dbus-1/services" "$shots"
chmod 700 "$XDG_RUNTIME_DIR"
source "$(dirname "$0")/../lib.sh"

# Calvoria's hint, as its first start would have left it (the path in single quotes).
quoted=${calvoria//\'/\'\"\'\"\'}
cat >"$XDG_DATA_HOME/dbus-1/services/org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria.service" <<SERVICE
[D-BUS Service]
Name=org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria
Exec='$quoted'
SERVICE

start_screen screen

export ASKALMER="$askalmer" WORK="$work" SHOTS="$shots" CLIENT="$client"
dbus-run-session -- bash -c '
set -uo pipefail
fail() { echo "FAIL: $*"; echo "--- AskAlmer"; cat "$WORK/ask.out"; exit 1; }
# Waits (at most 10 s) until the file holds the text.
expect() { for _ in $(seq 1 200); do grep -qF -- "$2" "$1" && return 0; sleep 0.05; done; fail "never saw \"$2\" in $(basename "$1")"; }

ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" PLATFORM_DISPLAY=sdl "$ASKALMER" >"$WORK/ask.out" 2>"$WORK/ask.err" &
ask_window=$(timeout 10 xdotool search --sync --name "^AskAlmer$" | head -1)
[ -n "$ask_window" ] || fail "no AskAlmer window"
eval "$(xdotool getwindowgeometry --shell "$ask_window")"
ask_x=$X ask_y=$Y
sleep 0.3
import -window root "$SHOTS/askalmer-start.png"

# "Ask Date" lies at (20, 16)-(120, 38) of the window.
xdotool mousemove $((ask_x + 70)) $((ask_y + 27)) click 1
expect "$WORK/ask.out" "App found :)"
calvoria_window=$(timeout 10 xdotool search --sync --name "^Calvoria$" | head -1)
[ -n "$calvoria_window" ] || fail "Calvoria did not come up"
# The confirm button names the request once Calvoria has taken it over, focus included: a
# scripting question is answered between two of the window'"'"'s messages.
for _ in $(seq 1 200); do
  [ "$("$CLIENT" get application/x-vnd.KZ-Calvoria Label done 2>/dev/null)" = "> send Date" ] && break
  sleep 0.05
done
[ "$("$CLIENT" get application/x-vnd.KZ-Calvoria Label done 2>/dev/null)" = "> send Date" ] \
  || fail "Calvoria did not take the request"
import -window root "$SHOTS/calvoria-request.png"

# The request gave the day field the focus: one real Up key steps 11 to 12.
timeout 10 xdotool windowfocus --sync "$calvoria_window" 2>/dev/null || true
xdotool key --window "$calvoria_window" Up
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$calvoria_window")"
# The confirm button is the rightmost of the panel row, at the bottom right of the compact window.
xdotool mousemove $((X + WIDTH - 50)) $((Y + 58)) click 1

expected=$(date -d "1996-05-12 10:15" +%s)
expect "$WORK/ask.out" ">time = int64($expected)"
expect "$WORK/ask.out" " suc: 18 Zeichen"
sleep 0.3
import -window root "$SHOTS/askalmer-answered.png"
echo "PASS"
'
