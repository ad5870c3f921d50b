#!/usr/bin/env bash
# Calvoria and AskAlmer as a desktop shows them, on a real X screen (Xvfb): under a decorating
# window manager (openbox) the client area stays to the pixel where the window was, over
# restarts and over "WindowTab" on and off, by shortcut and by the menu; the window is an
# ordinary top-level one (not skipped by taskbar or pager), the manager activates it, and a start
# with a startup notification id takes the focus. On a bare screen (no manager to put in its own
# icon) both programs' windows carry their own icon and a WM_CLASS that the desktop entries name.
# usage: window_manager_test.sh CALVORIA ASKALMER DESKTOP_DIR ICON_DIR OUTPUT_DIR
set -uo pipefail
usage="usage: window_manager_test.sh CALVORIA ASKALMER DESKTOP_DIR ICON_DIR OUTPUT_DIR"
calvoria=${1:?$usage}
askalmer=${2:?$usage}
desktop_dir=${3:?$usage}
icon_dir=${4:?$usage}
shots=${5:?$usage}
for tool in Xvfb openbox xdotool xprop xwininfo xev stdbuf import convert od dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
source "$(dirname "$0")/../lib.sh"
private_home home
mkdir -p "$shots"
export PLATFORM_DISPLAY=sdl
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
unset DESKTOP_STARTUP_ID WAYLAND_DISPLAY

expect_geometry() {
  wait_for "$3: the client area is at \"$(geometry "$1")\" (x y width height), not \"$2\"" geometry_is "$1" "$2"
}
# The decoration's top edge the manager reports (_NET_FRAME_EXTENTS: left, right, top, bottom).
frame_top() { xprop -id "$1" -notype _NET_FRAME_EXTENTS | awk -F'[=,] *' 'NF == 5 {print $4}'; }
decorated() { [ "$(frame_top "$1")" -gt 0 ] 2>/dev/null; }
undecorated() { [ "$(frame_top "$1")" = 0 ]; }

# start NAME PROGRAM [ENV...]: starts the program, waits for its window; sets $win. No icon
# theme is installed for it: the icon it shows is its own.
start() {
  local name=$1 program=$2; shift 2
  env XDG_DATA_DIRS="$work/no-icons" "$@" "$program" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  last_pid=$!
  wait_for "$name showed no window" window_of "$(basename "$program")"
  win=$(window_of "$(basename "$program")")
}
# quit PID WINDOW: Calvoria's Quit shortcut; waits for the program to end with status 0.
quit() {
  timeout 10 xdotool windowactivate --sync "$2" key ctrl+q
  wait "$1"
  local status=$?
  [ "$status" -eq 0 ] || fail "Calvoria ended with status $status"
}
toggle_tab() { timeout 10 xdotool windowactivate --sync "$1" key ctrl+d; }

# tab_by_menu WINDOW BORDER: "WindowTab", the menu's first item, chosen by real clicks; BORDER
# is the window's own thin border in the look it has now (0 or 1).
tab_by_menu() {
  local x y w h px py pw ph
  read -r x y w h <<<"$(geometry "$1")"
  xdotool mousemove $((x + $2 + 27)) $((y + $2 + 23)) click 1
  wait_for "the menu field's click opened no menu" popup_geometry "$1"
  read -r px py pw ph <<<"$(popup_geometry "$1")"
  xdotool mousemove $((px + pw / 3)) $((py + 12)) click 1
  wait_for "the menu stayed open after \"WindowTab\" was chosen" no_popup "$1"
}

netwm_list() { xprop -id "$1" -notype "$2" | sed 's/^[^=]*= *//'; }
active_window() { xprop -root -notype _NET_ACTIVE_WINDOW | awk '{print $NF}'; }
is_active() { [ "$(($(active_window)))" = "$(($1))" ]; }

# ---- under openbox
start_screen managed
start_openbox openbox

# First start: the default frame, the client area at 130, 130 under the manager's title bar.
start calvoria1 "$calvoria"
cal=$win cal_pid=$last_pid
wait_for "openbox did not decorate the window (\"WindowTab\" is on by default)" decorated "$cal"
expect_geometry "$cal" "130 130 321 77" "first start"
import -window root "$shots/desktop-openbox.png" || fail "no screenshot of the desktop"

# An ordinary top-level window: in the taskbar and the pager, of the normal type, activatable.
type=$(netwm_list "$cal" _NET_WM_WINDOW_TYPE)
[ "$type" = "_NET_WM_WINDOW_TYPE_NORMAL" ] || fail "the window's type is \"$type\""
state=$(netwm_list "$cal" _NET_WM_STATE)
grep -q SKIP <<<"$state" && fail "the window is left out of the taskbar or the pager: $state"
start askalmer1 "$askalmer"
ask=$win ask_pid=$last_pid
wait_for "AskAlmer did not become the active window" is_active "$ask"
timeout 10 xdotool windowactivate --sync "$cal" 2>/dev/null
wait_for "xdotool windowactivate did not activate Calvoria" is_active "$cal"

# "WindowTab" off and on, by shortcut and by the menu: the client area stays where it is. Off,
# the window draws its own one-pixel border around the same client area.
toggle_tab "$cal"
wait_for "\"WindowTab\" off left the manager's title bar" undecorated "$cal"
expect_geometry "$cal" "129 129 323 79" "\"WindowTab\" off by shortcut"
toggle_tab "$cal"
wait_for "\"WindowTab\" on gave no title bar back" decorated "$cal"
expect_geometry "$cal" "130 130 321 77" "\"WindowTab\" on by shortcut"
tab_by_menu "$cal" 0
wait_for "\"WindowTab\" off in the menu left the title bar" undecorated "$cal"
expect_geometry "$cal" "129 129 323 79" "\"WindowTab\" off in the menu"
tab_by_menu "$cal" 1
wait_for "\"WindowTab\" on in the menu gave no title bar back" decorated "$cal"
expect_geometry "$cal" "130 130 321 77" "\"WindowTab\" on in the menu"

# Moved by the manager (xdotool asks openbox, which puts the frame's corner at 259, 160, the
# client area at 260, 180), then restarted: no creep, in either look.
xdotool windowmove "$cal" 259 160
expect_geometry "$cal" "260 180 321 77" "moved by the manager"
quit "$cal_pid" "$cal"
for round in 2 3; do
  start "calvoria$round" "$calvoria"
  cal=$win cal_pid=$last_pid
  wait_for "restart $round: no title bar" decorated "$cal"
  expect_geometry "$cal" "260 180 321 77" "restart $round"
  quit "$cal_pid" "$cal"
done
start calvoria4 "$calvoria"
cal=$win cal_pid=$last_pid
expect_geometry "$cal" "260 180 321 77" "restart 4"
toggle_tab "$cal"
wait_for "\"WindowTab\" off left the title bar" undecorated "$cal"
expect_geometry "$cal" "259 179 323 79" "\"WindowTab\" off before the restart"
quit "$cal_pid" "$cal"
start calvoria5 "$calvoria"
cal=$win cal_pid=$last_pid
expect_geometry "$cal" "259 179 323 79" "restart without \"WindowTab\""
toggle_tab "$cal"
wait_for "\"WindowTab\" on gave no title bar back" decorated "$cal"
expect_geometry "$cal" "260 180 321 77" "\"WindowTab\" on after the restart"
quit "$cal_pid" "$cal"

# A start from a launcher with a startup notification id: the window names it and takes the
# focus from the window that had it.
timeout 10 xdotool windowactivate --sync "$ask" 2>/dev/null
wait_for "AskAlmer did not become the active window" is_active "$ask"
# The launcher's busy feedback ends by a "remove:" message on the root window (xev shows its
# first part), also from a second start that only hands over to the running one.
stdbuf -oL xev -root -event property >"$work/root-events.out" 2>/dev/null &
pids+=($!)
# Listening once it shows a property change of our own.
root_touched() {
  xprop -root -f _CLV_TEST_PING 8s -set _CLV_TEST_PING x
  grep -q "_CLV_TEST_PING" "$work/root-events.out"
}
wait_for "xev does not listen on the root window" root_touched
startup_messages() { grep -c "_NET_STARTUP_INFO_BEGIN" "$work/root-events.out"; }
messages_are() { [ "$(startup_messages)" = "$1" ]; }
launch_id="calvoria-test-$$_TIME$(date +%s)"
start calvoria6 "$calvoria" DESKTOP_STARTUP_ID="$launch_id"
cal=$win cal_pid=$last_pid
named=$(xprop -id "$cal" -notype _NET_STARTUP_ID | sed 's/^[^=]*= *"\(.*\)"$/\1/')
[ "$named" = "$launch_id" ] || fail "the window's _NET_STARTUP_ID is \"$named\", not \"$launch_id\""
wait_for "the launched window did not take the focus" is_active "$cal"
wait_for "the launch sent $(startup_messages) startup messages, not 1" messages_are 1
DESKTOP_STARTUP_ID="calvoria-test-second_TIME$(date +%s)" timeout 60 "$calvoria" >"$work/second.out" 2>"$work/second.err"
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
wait_for "the handing-over start sent no startup message" messages_are 2
quit "$cal_pid" "$cal"
# Ended before the bare screen: a new AskAlmer would hand over to one still running.
kill "$ask_pid" 2>/dev/null
wait "$ask_pid" 2>/dev/null

# ---- on a bare screen: the programs' own icons and classes
start_screen bare
# icon_matches WINDOW PNG: _NET_WM_ICON holds the PNG's pixels (0xAARRGGBB; a colour channel
# may differ by 2 where cairo rounded a translucent pixel).
icon_matches() {
  local width height
  read -r width height <<<"$(convert "$2" -format '%w %h' info:)"
  paste -d' ' <(xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
                  sed 's/^[^=]*=//' | tr ',' '\n' | tr -d ' ') \
              <(printf '%s\n%s\n' "$width" "$height"
                convert "$2" -depth 8 RGBA:- | od -An -v -tu1 -w4 |
                  awk '{ printf "%.0f\n", $4 == 0 ? 0 : $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }') |
    awk '# The channels of a pixel (awk numbers are doubles: no bit operations).
      function split_argb(v, c,   i) { for (i = 4; i >= 1; i--) { c[i] = v - 256 * int(v / 256); v = int(v / 256) } }
      function near(a, b) { return a - b <= 2 && b - a <= 2 }
      { n++; if ($1 == "" || $2 == "") { print "length differs at " n; bad = 1; exit }
        if (n <= 2) { if ($1 != $2) { print "size " $1 " is not " $2; bad = 1 } ; next }
        split_argb($1, got); split_argb($2, want)
        if (got[1] != want[1] || !near(got[2], want[2]) || !near(got[3], want[3]) || !near(got[4], want[4])) {
          printf "pixel %d is %d,%d,%d,%d (ARGB), not %d,%d,%d,%d\n", n - 3, got[1], got[2], got[3], got[4],
            want[1], want[2], want[3], want[4]; bad = 1; exit } }
      END { if (n < 3) { print "no icon"; bad = 1 } ; exit bad }'
}
for program in "$calvoria" "$askalmer"; do
  name=$(basename "$program")
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$name")
  start "bare-$lower" "$program"
  diff=$(icon_matches "$win" "$icon_dir/$lower.png") || fail "$name's window icon is not its own: $diff"
  class=$(xprop -id "$win" -notype WM_CLASS | sed 's/^[^=]*= *//')
  wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop_dir/$lower.desktop.in")
  [ -n "$wanted" ] || fail "$lower.desktop names no StartupWMClass"
  [ "$class" = "\"$lower\", \"$wanted\"" ] || [ "$class" = "\"$name\", \"$wanted\"" ] \
    || fail "$name's WM_CLASS is $class; its desktop entry names StartupWMClass=$wanted"
  kill "$last_pid"
  wait "$last_pid" 2>/dev/null
done
echo "PASS (screenshot in $shots)"
