#!/usr/bin/env bash
# The probe on a real X screen (Xvfb): a real click lands at the right view coordinates, real key
# presses and releases reach the focus view, a move by the desktop reaches FrameMoved, the
# screenshot shows what the views drew, text goes to and comes from the desktop clipboard, a menu
# field opens its menu as a popup window that takes a click on an item, and closing the window
# ends the program. A clipboard owner that never answers costs a paste at most a few seconds,
# never the program. BACKEND is the display's screen backend: x11, or sdl (SDL's own X11
# driver); SILENT_OWNER the owner that does not answer.
set -uo pipefail
usage="usage: real_display_test.sh PROBE BACKEND SILENT_OWNER"
probe=${1:?$usage}
backend=${2:?$usage}
silent_owner=${3:?$usage}
for tool in Xvfb xdotool xclip xprop import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
# Programs of the layer record where they are under XDG_DATA_HOME: keep that out of the real home.
export XDG_DATA_HOME="$work/data"
probe_pid=""
owner_pid=""
source "$(dirname "$0")/../lib.sh"
e2e_processes=(probe_pid owner_pid)
e2e_logs=("$work/out" "$work/err" "$work/*.log")

# Waits until the probe has written the line.
expect_line() { wait_for "the probe never reported \"$1\"" grep -qxF "$1" "$work/out"; }

pixel() {
  convert "$work/shot.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

start_screen screen
touch "$work/out" "$work/err"

# Leaks are the headless tests' business: at exit SDL unloads the X libraries it opened, and
# LeakSanitizer can then name neither them nor a suppression for what they kept.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" PLATFORM_DISPLAY=$backend "$probe" >"$work/out" 2>"$work/err" &
probe_pid=$!
expect_line "ready"
window=$(timeout 10 xdotool search --sync --name "Display probe" | head -1)
[ -n "$window" ] || fail "no window named \"Display probe\""
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y" = "100,100" ] || fail "the window is at $X,$Y, not where the program put it (100,100)"
# The floating look set before the first Show is a decoration style, not a reason to hide the
# window: an ordinary top-level window that the taskbar and Alt+Tab list.
xprop -id "$window" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL \
  || fail "the floating look is not a normal window: $(xprop -id "$window" _NET_WM_WINDOW_TYPE)"
xprop -id "$window" _NET_WM_STATE | grep -q SKIP \
  && fail "the floating look leaves the taskbar or the pager: $(xprop -id "$window" _NET_WM_STATE)"

# The probe view starts at (50, 40) of the window.
xdotool mousemove $((X + 50 + 12)) $((Y + 40 + 7)) click 1
expect_line "down 12 7"
expect_line "buttons 1"
expect_line "up 12 7"

xdotool key x
expect_line "keydown 120"
expect_line "keyup 120"
xdotool key Left
expect_line "keydown 28"
expect_line "keyup 28"

# A shifted letter comes as its character; Shift alone sends no key message.
xdotool key shift+x
expect_line "keydown 88"
expect_line "keyup 88"
grep -qE "^key(down|up) 0$" "$work/out" && fail "a modifier key was sent as a key without bytes"
# A letter beyond ASCII comes as UTF-8 (the probe reports its first byte: 0xc3 for é and É).
xdotool key eacute
expect_line "keydown 195"
xdotool key shift+eacute y
expect_line "keyup 121"
[ "$(grep -c "^keydown 195$" "$work/out")" = 2 ] || fail "é and É did not both come as UTF-8"

# Wheel turned away from the user (X button 4) is a negative delta, towards the user positive.
xdotool click 4
expect_line "wheel -1"
xdotool click 5
expect_line "wheel 1"

# Drawing by another thread that locked the window reaches the screen with no input after it
# (the probe view's top left 20 x 20 turn green; the window is still at 100,100).
xdotool key g
expect_line "drawn"
green() {
  import -window root "$work/shot.png" 2>/dev/null && [ "$(pixel 160 150)" = "0,160,0" ]
}
for _ in $(seq 1 50); do green && break; sleep 0.1; done
green || fail "drawing from another thread did not reach the screen: $(pixel 160 150)"

# The desktop clipboard, both ways.
xdotool key ctrl+c
expect_line "copied"
[ "$(xclip -o -selection clipboard)" = "probe clipboard" ] || fail "the desktop clipboard holds \"$(xclip -o -selection clipboard)\""
printf 'from the desktop' | xclip -i -selection clipboard
xdotool key ctrl+v
expect_line "pasted from the desktop"
# An owner that never answers: the paste gives up, and the probe still takes input.
"$silent_owner" >"$work/owner" &
owner_pid=$!
wait_for "the silent owner did not take the clipboard" grep -qx owned "$work/owner"
xdotool key ctrl+v
# (SDL ends its wait with an empty text, which it then owns itself.)
if [ "$backend" = sdl ]; then expect_line "pasted "; else expect_line "paste refused"; fi
xdotool key x
expect_line "keydown 120"
kill "$owner_pid"
wait "$owner_pid" 2>/dev/null
owner_pid=""

xdotool windowmove "$window" 320 240
expect_line "moved 320 240"

# The display thread copies the drawing to the screen on its own; look until it is there.
shown() {
  import -window root "$work/shot.png" 2>/dev/null || return 1
  [ "$(pixel 395 295)" = "255,0,0" ] && [ "$(pixel 375 335)" = "0,0,255" ] \
    && [ "$(pixel 330 250)" = "216,216,216" ]
}
for _ in $(seq 1 50); do shown && break; sleep 0.1; done
shown || fail "screenshot: view colour $(pixel 395 295) (want 255,0,0), Draw's bar $(pixel 375 335) \
(want 0,0,255), panel $(pixel 330 250) (want 216,216,216)"

# The menu field (window 10,150 to 200,175) opens its menu as an override-redirect popup.
xdotool mousemove $((320 + 150)) $((240 + 162)) click 1
wait_for "the menu field's click opened no popup window" popup_geometry "$window"
read -r px py pw ph <<<"$(popup_geometry "$window")"
[ "$py" -ge $((240 + 150)) ] || fail "the menu opened at y $py, above its field"
# The menu holds "One" and "Two": the lower quarter is the second item.
xdotool mousemove $((px + pw / 2)) $((py + ph * 3 / 4)) click 1
expect_line "chosen Two"
wait_for "the menu stayed open after its item was chosen" no_popup "$window"

# The keyboard is back with the probe window once its menu closed.
xdotool key ctrl+w
expect_line "quit"
wait "$probe_pid"
status=$?
probe_pid=""
[ "$status" -eq 0 ] || fail "the probe ended with status $status"
echo "PASS"
