#!/usr/bin/env bash
# Calvoria on native Wayland. On weston's X11 backend under Xvfb (a seat: xdotool's input
# reaches the client; the kiosk shell puts the window at the output's corner): a click on the
# menu field opens the menu, a click on "Expand View" chooses it, the pointer resting on a
# marked day shows its tool tip, and the program is still running after all of it. Then on
# weston's desktop shell, where libdecor's cairo plugin draws the title bar in sub-surfaces of the
# window: the title bar and the window's content are drawn, after the start, after its menu opened
# and an item of it was chosen, and after another window took the focus and gave it back (skipped,
# with a line saying so, without the plugin). On weston's headless backend (no seat): one line on
# standard error and status 1 before the bus name is taken, never a crash. Screenshots of the menu,
# the tool tip and the decorated window go to OUTPUT_DIR.
# usage: wayland_test.sh CALVORIA DESK_CLIENT MARKDAYS OUTPUT_DIR
set -uo pipefail
usage="usage: wayland_test.sh CALVORIA DESK_CLIENT MARKDAYS OUTPUT_DIR"
calvoria=${1:?$usage}
client=${2:?$usage}
markdays=${3:?$usage}
shots=${4:?$usage}
for tool in Xvfb weston xdotool import convert compare dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
mkdir -p "$work/home/people" "$work/run" "$shots"
chmod 700 "$work/run"
rm -f "$shots"/wayland-*.png
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
unset PLATFORM_DISPLAY SDL_VIDEODRIVER
today_month=$((10#$(date +%m)))
today_year=$(date +%Y)
# The example mark-day file, and a mark of our own on the 10th of this month for the tool tip.
cp "$markdays" "$HOME/people/MarkDays"
printf '[HD][ever/%02d/10][Wayland Mark][user]\n' "$today_month" >>"$HOME/people/MarkDays"

source "$(dirname "$0")/../lib.sh"

start_screen x
x_display=$DISPLAY
unset DISPLAY

# start_weston NAME BACKEND [SHELL [OPTIONS...]]: a compositor on its own socket.
start_weston() {
  DISPLAY=$x_display weston --backend="$2" ${3:+--shell=$3} --socket="$1" --width=800 --height=600 \
    --idle-time=0 "${@:4}" >"$work/weston-$1.log" 2>&1 &
  pids+=($!)
  wait_for "weston ($2) did not start" test -S "$XDG_RUNTIME_DIR/$1"
}
start_weston seat x11-backend.so kiosk-shell.so
kiosk_pid=${pids[-1]}
start_weston seatless headless-backend.so

# Whether any program holds Calvoria's bus name (the signature's own name on the bus).
name_taken() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -qi calvoria
}

# Without a seat: refused with one line that names Wayland, and the name left free.
env -u DISPLAY WAYLAND_DISPLAY=seatless timeout 30 "$calvoria" >"$work/seatless.out" 2>"$work/seatless.err"
status=$?
[ "$status" -eq 1 ] || fail "without a seat Calvoria ended with status $status, not 1"
lines=$(wc -l <"$work/seatless.err")
[ "$lines" -eq 1 ] || fail "without a seat: $lines lines on standard error, not one"
grep -q "Wayland" "$work/seatless.err" || fail "without a seat the line does not say why: $(cat "$work/seatless.err")"
name_taken && fail "Calvoria's bus name is taken after the refusal"

# With a seat. Weston's X11 seat follows the pointer's motion relative to where it last was,
# so every pointing enters weston's window from outside it, where the position is absolute.
point() {
  DISPLAY=$x_display xdotool mousemove 1000 760
  DISPLAY=$x_display xdotool mousemove "$1" "$2"
}
screen() { DISPLAY=$x_display import -window root "$1"; }
# drawn: whether the window's corner shows more than a colour or two.
drawn() {
  screen "$work/first.png"
  [ "$(convert "$work/first.png" -crop 300x60+0+0 -format '%k' info:)" -gt 3 ]
}
# changed BEFORE GEOMETRY: whether the screen now differs from BEFORE in that rectangle.
changed() {
  screen "$work/now.png"
  local diff
  diff=$(compare -metric AE -extract "$2" "$1" "$work/now.png" null: 2>&1 | cut -d' ' -f1)
  [ "${diff%.*}" -gt 200 ]
}
cal_prop() { PLATFORM_DISPLAY=headless "$client" get application/x-vnd.KZ-Calvoria "$1" "$2" 2>>"$work/client.err"; }
cal_prop_is() { [ "$(cal_prop "$1" "$2")" = "$3" ]; }
alive() { kill -0 "$cal_pid" 2>/dev/null || fail "Calvoria ended $1"; }

env -u DISPLAY WAYLAND_DISPLAY=seat "$calvoria" >"$work/calvoria.out" 2>"$work/calvoria.err" &
cal_pid=$!
pids+=($cal_pid)
wait_for "Calvoria drew nothing on weston" drawn
alive "before its first click"
screen "$work/closed.png"

# The menu field is at (27, 23) of the window; its menu opens below it.
point 27 23
DISPLAY=$x_display xdotool click 1
wait_for "the click on the menu field opened no menu" changed "$work/closed.png" 150x200+10+48
alive "when its menu opened"
screen "$shots/wayland-menu.png"
# "Expand View", the menu's second item.
point 80 73
DISPLAY=$x_display xdotool click 1
wait_for "\"Expand View\" chosen in the menu showed no month" cal_prop_is Hidden tMon false
alive "when an item of its menu was chosen"

# show_tip LEFT TOP REST_X REST_Y WHERE: the tool tip of the marked 10th shows when the pointer rests on
# its cell, in the window whose content is at LEFT, TOP of the screen (the month view's grid: a
# row of names, then a row a week; seven columns, or eight with the week numbers). The pointer
# waits first at REST_X, REST_Y, outside the window.
show_tip() {
  local fl ft fr fb first dx dy
  read -r fl ft fr fb <<<"$(cal_prop Frame tMon)"
  [ -n "${fb:-}" ] || fail "the month view has no frame $5"
  first=$(date -d "$today_year-$today_month-01" +%u)
  read -r dx dy <<<"$(awk -v l="$fl" -v t="$ft" -v r="$fr" -v b="$fb" -v first="$first" 'BEGIN {
    W = r - l; H = b - t; w = (W - 12) / 7; if (w > 26) w = (W - 12) / 8; h = H / 9
    i = first - 1 + 9; printf "%d %d\n", l + (i % 7) * w + 7 + (w - 2) / 2, t + (1 + int(i / 7)) * h + 16 }')"
  dx=$((dx + $1)) dy=$((dy + $2))
  point "$3" "$4"
  screen "$work/no-tip.png"
  point "$dx" "$dy"
  wait_for "no tool tip over the marked day $5" changed "$work/no-tip.png" "80x12+$((dx + 20))+$((dy + 24))"
}
show_tip 0 0 780 580 "on the kiosk shell"
screen "$shots/wayland-tooltip.png"
alive "when its tool tip showed"
cal_prop_is Hidden tMon false || fail "Calvoria no longer answers after its menu and tool tip"
kill "$cal_pid"
wait "$cal_pid"

# On the desktop shell, decorated by libdecor's cairo plugin (where the distribution puts it).
plugin=$(compgen -G "/usr/lib*/libdecor/plugins-1/libdecor-cairo.so" || compgen -G "/usr/lib/*/libdecor/plugins-1/libdecor-cairo.so")
if [ -z "$plugin" ]; then
  echo "SKIP (the decorated window on the desktop shell): the libdecor cairo plugin is not installed"
  echo "PASS (screenshots in $shots)"
  exit 0
fi
kill "$kiosk_pid"
wait "$kiosk_pid"
# A plain background and no panel: whatever is not the background is the window.
printf '[shell]\nbackground-image=%s\nbackground-color=0xff3465a4\npanel-position=none\n' \
  "$work/no-image" >"$work/desk.ini"
start_weston desk x11-backend.so desktop-shell.so --config="$work/desk.ini"
title=24 # libdecor's title bar above the content
# decorated_drawn: whether the window on the desktop shows its title bar (its title on it) and
# its content (more than a colour or two); sets left, top (the content's) and wide, high. Weston
# keeps drawing its pointer where it left the output: at the corner, painted over here.
decorated_drawn() {
  point 799 599
  DISPLAY=$x_display xdotool mousemove 1000 760
  screen "$work/desk.png"
  read -r wide high left top <<<"$(convert "$work/desk.png" -crop 800x600+0+0 +repage -fill '#3465a4' \
    -draw 'rectangle 792,592 799,599' -fuzz 30% -trim -format '%w %h %X %Y' info:)"
  left=${left#+} top=$((${top#+} + title)) high=$((high - title))
  [ "$high" -gt 20 ] &&
    [ "$(convert "$work/desk.png" -crop "${wide}x$title+$left+$((top - title))" -format '%k' info:)" -gt 2 ] &&
    [ "$(convert "$work/desk.png" -crop "${wide}x$high+$left+$top" -format '%k' info:)" -gt 3 ]
}
# A home of its own: the window starts as a first start shows it, without the month.
mkdir -p "$work/desk-home/people"
cp "$HOME/people/MarkDays" "$work/desk-home/people/"
# GDK_SCALE is for X11 programs: the compositor scales Wayland windows itself.
env -u DISPLAY WAYLAND_DISPLAY=desk HOME="$work/desk-home" XDG_CONFIG_HOME="$work/desk-home/.config" GDK_SCALE=2 \
  "$calvoria" >"$work/calvoria-desk.out" 2>"$work/calvoria-desk.err" &
cal_pid=$!
pids+=("$cal_pid")
wait_for "on the desktop shell the decorated window is not drawn (title bar and content)" decorated_drawn
alive "on the desktop shell"
[ "$wide" -lt 500 ] || fail "on Wayland GDK_SCALE=2 scaled the window itself: $wide pixels wide"
short=$high
screen "$work/closed.png"
point $((left + 27)) $((top + 23))
DISPLAY=$x_display xdotool click 1
wait_for "on the desktop shell the click on the menu field opened no menu" \
  changed "$work/closed.png" "150x200+$((left + 10))+$((top + 48))"
point $((left + 80)) $((top + 73))
DISPLAY=$x_display xdotool click 1
wait_for "on the desktop shell \"Expand View\" showed no month" cal_prop_is Hidden tMon false
wait_for "on the desktop shell the window is not drawn after its menu" decorated_drawn
[ "$high" -gt "$short" ] || fail "on the desktop shell the expanded window is no taller ($high, was $short)"
screen "$shots/wayland-decorated.png"
box="$wide $high $left $top"
show_tip "$left" "$top" 20 20 "in the decorated window"
screen "$shots/wayland-decorated-tooltip.png"
# drawn_as_before: the window drawn alone, where and as large as it was.
drawn_as_before() { decorated_drawn && [ "$wide $high $left $top" = "$box" ]; }
if command -v weston-simple-shm >/dev/null; then
  # Another window takes the focus; when it closes, the focus comes back.
  screen "$work/focused.png"
  env -u DISPLAY WAYLAND_DISPLAY=desk weston-simple-shm >"$work/other.out" 2>&1 &
  other=$!
  pids+=("$other")
  wait_for "the other window did not show" changed "$work/focused.png" 800x600+0+0
  kill "$other"
  wait "$other"
  wait_for "on the desktop shell the window is not drawn after the focus left and came back" drawn_as_before
else
  echo "SKIP (the focus leaving the decorated window): weston-simple-shm is not installed"
fi
alive "on the desktop shell after its menu and a change of focus"
echo "PASS (screenshots in $shots)"
