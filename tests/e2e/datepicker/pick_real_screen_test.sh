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

work=$(mktemp -d)
source "$(dirname "$0")/../lib.sh"
private_home home
mkdir -p "$work/bin" "$shots"
export PLATFORM_DISPLAY=sdl LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

start_screen screen
# A window manager that is still starting may catch a new window half-way and leave it unmapped.
if command -v openbox >/dev/null; then
  start_openbox openbox
fi

"$calvoria" >"$work/calvoria.out" 2>"$work/calvoria.err" &
pids+=($!)
wait_for "Calvoria's window did not show" window_of Calvoria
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

wait_for "the confirm button reads \"$(cal_prop Label done)\", not \"> Backup\"" cal_prop_is Label done "> Backup"
shown="$(cal_prop Value year)-$(cal_prop Value mon)-$(cal_prop Value day) $(cal_prop Value hour):$(cal_prop Value min)"
expected="Backup at $(date -d "$shown" '+%x %H:%M')" || fail "the panel shows \"$shown\""
import -window root "$shots/pick-request.png" 2>/dev/null

click_in "$(window_of Calvoria)" 270 58
ended() { ! kill -0 "$script" 2>/dev/null; }
wait_for "the script did not end after the click on the confirm button" ended
wait "$script" || fail "the script ended with status $?"
[ "$(cat "$work/script.out")" = "$expected" ] || fail "the script printed \"$(cat "$work/script.out")\", not \"$expected\""
wait_for "the panel did not go back to idle" cal_prop_is Enabled done false
import -window root "$shots/pick-answered.png" 2>/dev/null
echo "the script printed: $expected"
