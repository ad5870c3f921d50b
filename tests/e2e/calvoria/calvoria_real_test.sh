#!/usr/bin/env bash
# Calvoria on a real X screen (Xvfb) with a session bus of its own and an empty home: the menu
# opened with a real click, "Expand View" and "Triple-Preview" chosen, real keys on the day
# field, a click on a day of the next month, "Clip" read back from the desktop clipboard with
# xclip, a request of a small client answered with a click on the confirm button, the program
# ended with its Quit shortcut; then the settings checked with getfattr, a restart finding the
# window where it was, and a second start that leaves one instance. Screenshots of the compact,
# expanded, three-month and clock views go to the folder given.
# usage: calvoria_real_test.sh CALVORIA ASK_CLIENT SCREENSHOT_FOLDER
set -uo pipefail
calvoria=${1:?usage: calvoria_real_test.sh CALVORIA ASK_CLIENT SCREENSHOT_FOLDER}
client=${2:?}
shots=${3:?}

if [ -z "${CLV_E2E_INNER:-}" ]; then
  for tool in Xvfb xdotool xclip xwininfo getfattr import convert dbus-run-session python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
  # An empty home of its own; the private bus reads its service folder from XDG_DATA_HOME.
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_RUNTIME_DIR="$work/run" CLV_E2E_WORK="$work" CLV_E2E_INNER=1
  unset DBUS_SESSION_BUS_ADDRESS
  dbus-run-session -- "$0" "$@"
  exit $?
fi

work=$CLV_E2E_WORK
mkdir -p "$shots"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$work"/out* "$work"/err* "$work"/client*; do
    [ -f "$f" ] && { echo "--- $(basename "$f")"; tail -40 "$f"; }
  done
  exit 1
}

# Polls a command for at most 10 s.
until_true() {
  for _ in $(seq 1 200); do "$@" && return 0; sleep 0.05; done
  return 1
}

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
until_true test -s "$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/displayfd")"
export PLATFORM_DISPLAY=sdl ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

run=0
start_calvoria() {
  run=$((run + 1))
  stdbuf -oL "$calvoria" >"$work/out$run" 2>"$work/err$run" &
  app_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Calvoria$' | head -1)
  [ -n "$window" ] || fail "no window named Calvoria appeared"
}

geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }
has_size() { geometry; [ "$WIDTH,$HEIGHT" = "$1" ]; }

screenshot() {
  geometry
  sleep 0.3
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1" 2>/dev/null \
    || fail "no screenshot $1"
}

# A click at a point of the window.
click() { geometry; xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.2; }

popup_geometry() {
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    [ "$((id))" = "$((window))" ] && continue
    info=$(xwininfo -id "$id")
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q "Override Redirect State: yes" <<<"$info" || continue
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
         /Height:/ {h=$2} END {print x, y, w, h}' <<<"$info"
    return 0
  done
  return 1
}

# Opens the menu with a click on its field and clicks its n-th item (1 = first). The menu holds
# nine items and six separators (9 pixels each) between 4 pixels of padding above and below.
choose_menu_item() {
  click 27 23
  local menu=""
  for _ in $(seq 1 100); do menu=$(popup_geometry) && break; sleep 0.05; done
  [ -n "$menu" ] || fail "a click on the menu field opened no menu"
  read -r px py pw ph <<<"$menu"
  local item=$(( (ph - 61) / 9 ))
  xdotool mousemove $((px + pw / 2)) $((py + 4 + item * ($1 - 1) + item / 2)) click 1
  until_true bash -c "! xwininfo -root -children | grep -q . || true" >/dev/null
  sleep 0.3
}

clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# The text "Clip" puts on the desktop clipboard, after a real click on the button.
clip() {
  printf 'none' | xclip -i -selection clipboard
  click 23 58
  until_true bash -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" != none ]' \
    || fail "Clip left the desktop clipboard alone"
  clipboard
}

# ---- first start, empty home
start_calvoria
geometry
[ "$X,$Y" = "130,130" ] || fail "the first window is at $X,$Y, not 130,130"
[ "$WIDTH,$HEIGHT" = "321,77" ] || fail "the compact window is ${WIDTH}x$HEIGHT"
screenshot calvoria-compact.png

first=$(clip)
[[ "$first" =~ ^([0-9]{4})/([0-9]{2})/([0-9]{2})\ ([0-9]{2}):([0-9]{2})$ ]] \
  || fail "the clipboard holds \"$first\", not a date and time"
year=$((10#${BASH_REMATCH[1]})); month=$((10#${BASH_REMATCH[2]})); day=$((10#${BASH_REMATCH[3]}))
time_part="${BASH_REMATCH[4]}:${BASH_REMATCH[5]}"
[ "${#first}" -eq 16 ] || fail "the clipboard text has ${#first} characters"

choose_menu_item 2   # "Expand View"
until_true has_size 321,241 || fail "Expand View left the window at ${WIDTH}x$HEIGHT"
screenshot calvoria-expanded.png

# Real keys on the day field: a click focuses it (a first click does not step), Up twice.
click 177 23
xdotool key Up Up
sleep 0.3
day=$(( day + 2 > 31 ? day + 2 - 31 : day + 2 ))   # a new panel's day range is 1 to 31
expected=$(printf '%04d/%02d/%02d %s' "$year" "$month" "$day" "$time_part")
[ "$(clip)" = "$expected" ] || fail "after Up Up the clipboard holds \"$(clipboard)\", not \"$expected\""

choose_menu_item 3   # "Triple-Preview"
until_true has_size 521,241 || fail "Triple-Preview left the window at ${WIDTH}x$HEIGHT"
screenshot calvoria-three-months.png

# Day 15 of the next month: "nMon" spans x 348 to 520 and y 77 to 240 of the window, a grid of
# 7 columns ((172 - 12) / 7 wide) and rows of 163 / 9, Monday first.
next_month=$(( month == 12 ? 1 : month + 1 )); next_year=$(( month == 12 ? year + 1 : year ))
first_column=$(( $(date -d "$(printf '%04d-%02d-01' "$next_year" "$next_month")" +%u) - 1 ))
read -r cx cy < <(python3 -c "w=160/7; h=163/9; c=$first_column; print(int(348+c*w+7+(w-2)/2), int(77+3*h+16))")
# The press is held a moment: the SDL backend reads the buttons of a press when it handles it,
# and an instant click is already released by then (the day cell then picks nothing).
geometry
xdotool mousemove $((X + cx)) $((Y + cy)) mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.3
expected=$(printf '%04d/%02d/15 %s' "$next_year" "$next_month" "$time_part")
[ "$(clip)" = "$expected" ] || fail "after the click on the next month's 15th the clipboard holds \"$(clipboard)\", not \"$expected\""

# A client asks for a date; the confirm button answers it.
"$client" 2024 2 29 13 5 e2e >"$work/client" 2>"$work/client-err" &
client_pid=$!
until_true grep -q "income time found" "$work/out$run" || fail "Calvoria never took the request"
sleep 0.3
screenshot calvoria-request.png
click 270 58
for _ in $(seq 1 200); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$client_pid" 2>/dev/null && { kill "$client_pid"; fail "the client got no answer"; }
preset=$(sed -n 's/^preset //p' "$work/client")
grep -qx "stype 1" "$work/client" || fail "the answer is not of kind 1"
grep -qx "state send" "$work/client" || fail "the answer's state is not send"
grep -qx "time $preset" "$work/client" || fail "the answer's time is not the preset $preset"
grep -qx "target-msg 7" "$work/client" || fail "the answer lost the request's _TargetMsg"
grep -qx "has-year 0" "$work/client" || fail "an answer carries the broadcast's numbers"

# The clock in the middle month's place while the hour field has the focus.
click 226 23
screenshot calvoria-clock.png
click 177 23

xdotool windowmove "$window" 200 150
until_true bash -c "xdotool getwindowgeometry --shell $window | grep -qx X=200" || fail "the window did not move"
sleep 0.3

# The Quit shortcut ends the program with its last trace and status 0.
xdotool key ctrl+q
for _ in $(seq 1 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "Calvoria ended with status $status"
grep -q -- "-CLV end-" "$work/out$run" || fail "no end trace"

# ---- the settings as another tool sees them
settings="$XDG_CONFIG_HOME/_LP_x-vnd.KZ/CLV_settings"
attr() { getfattr -n "user.$1" -e hex "$settings" 2>/dev/null | sed -n "s/^user\.$1=0x//p"; }
[ "$(attr show_expand)" = "424f4f4c01" ] || fail "show_expand is stored as $(attr show_expand)"
[ "$(attr triple_preview)" = "424f4f4c01" ] || fail "triple_preview is stored as $(attr triple_preview)"
[ "$(attr window_tab)" = "424f4f4c01" ] || fail "window_tab is stored as $(attr window_tab)"
rect=$(python3 -c "import struct; print('52454354' + struct.pack('<4f', 200, 150, 720, 390).hex())")
[ "$(attr m_win_rect)" = "$rect" ] || fail "m_win_rect is stored as $(attr m_win_rect), not $rect"

# ---- a restart finds the window where it was; a second start leaves one instance
start_calvoria
geometry
[ "$X,$Y,$WIDTH,$HEIGHT" = "200,150,521,241" ] || fail "after the restart the window is ${WIDTH}x$HEIGHT at $X,$Y"
timeout 20 "$calvoria" >"$work/out-second" 2>"$work/err-second"
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
count=$(xdotool search --onlyvisible --name '^Calvoria$' | wc -l)
[ "$count" -eq 1 ] || fail "$count Calvoria windows after the second start"
kill -0 "$app_pid" 2>/dev/null || fail "the first instance ended"
xdotool key ctrl+q
wait "$app_pid"
app_pid=""
echo "PASS (screenshots in $shots)"
