# Helpers of the end-to-end scripts, sourced by them once `work` (their scratch folder) is set:
# the processes and screens they start, ended at exit; failing with the logs; polling; X screens,
# windows and their geometry; clicks and keys; views' properties by scripting.

# The processes to end when the test ends: their ids, and the names of variables holding an id
# (for an id the test clears once it has waited for the process).
pids=()
e2e_processes=()
# The logs a failure shows the end of (paths; globs are expanded when it fails).
e2e_logs=("$work/*.out" "$work/*.err" "$work/*.log")

cleanup() {
  local name pid
  for name in ${e2e_processes[@]+"${e2e_processes[@]}"}; do
    [ -n "${!name:-}" ] && kill "${!name}" 2>/dev/null
  done
  for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  local pattern log
  for pattern in ${e2e_logs[@]+"${e2e_logs[@]}"}; do
    for log in $pattern; do
      [ -s "$log" ] || continue
      echo "--- ${log##*/} (last lines)"
      tail -n 25 "$log"
    done
  done
  exit 1
}

# private_home NAME: an empty home $work/NAME for the programs, with its runtime folder inside.
private_home() {
  export HOME="$work/$1" XDG_CONFIG_HOME="$work/$1/.config" XDG_DATA_HOME="$work/$1/.local/share"
  export XDG_RUNTIME_DIR="$work/$1/run"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# wait_for DESCRIPTION COMMAND...: polls the command (at most 15 s) until it succeeds.
wait_for() {
  local what=$1; shift
  for _ in $(seq 1 300); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "$what"
}

# start_screen NAME [WIDTHxHEIGHT]: an Xvfb screen of its own, used once it answers; sets
# DISPLAY. The number is drawn from a wide range, so that the screens tests start and end side
# by side do not contend for the lowest free ones.
start_screen() {
  local n server _
  for _ in 1 2 3 4 5; do
    n=$((5000 + RANDOM % 25000))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${2:-1024x768}x24" -nolisten tcp >"$work/$1-xvfb.log" 2>&1 &
    server=$!
    pids+=($server)
    export DISPLAY=":$n"
    for _ in $(seq 1 200); do
      xprop -root -notype _NET_SUPPORTED >/dev/null 2>&1 && return 0
      kill -0 "$server" 2>/dev/null || break
      sleep 0.05
    done
    kill "$server" 2>/dev/null
  done
  fail "Xvfb did not start"
}

# start_openbox NAME: openbox on this screen, once it manages windows (its theme is the last thing
# it sets up). Started again when it ends at once: like any client it can find a busy server
# closing its first connection.
start_openbox() {
  local wm _
  for _ in 1 2 3; do
    openbox >"$work/$1.out" 2>"$work/$1.err" &
    wm=$!
    pids+=($wm)
    for _ in $(seq 1 300); do
      xprop -root _OB_THEME 2>/dev/null | grep -q '"' && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.05
    done
    kill "$wm" 2>/dev/null
  done
  fail "openbox did not take the screen"
}

# window_of TITLE: the first visible window of that title (no pipe: a reader that stops early
# fails the search).
window_of() {
  local found
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || return 1
  echo "${found%%$'\n'*}"
}

# The client area of a window as X has it (a window manager's frame counted right): x y width
# height. A window's bounds run from 0 to width, so it is width + 1 pixels wide.
area_of_info() {
  awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
       /Height:/ {h=$2} END {print x, y, w, h}'
}
geometry() { xwininfo -id "$1" | area_of_info; }
geometry_is() { [ "$(geometry "$1")" = "$2" ]; }

# popup_geometry OWNER: "x y width height" of the open popup menu, the tallest viewable
# override-redirect window of OWNER's program (its WM_CLASS) other than the window OWNER (a tool
# tip may be open too); fails when none is open.
popup_geometry() {
  local owner=$1 class id info
  class=$(xprop -id "$owner" -notype WM_CLASS 2>/dev/null)
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    [ "$((id))" = "$((owner))" ] && continue
    info=$(xwininfo -id "$id")
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q "Override Redirect State: yes" <<<"$info" || continue
    [ "$(xprop -id "$id" -notype WM_CLASS 2>/dev/null)" = "$class" ] || continue
    area_of_info <<<"$info"
  done | sort -k4 -n | tail -1 | grep .
}
no_popup() { ! popup_geometry "$1" >/dev/null; }

click_at() { xdotool mousemove "$1" "$2" click 1; }
# click_in WINDOW X Y: a click at window coordinates.
click_in() {
  local x y w h
  read -r x y w h <<<"$(geometry "$1")"
  click_at $((x + $2)) $((y + $3))
}

# keys KEY...: real keys to Calvoria's window $cal, which takes the keyboard first.
keys() {
  timeout 10 xdotool windowfocus --sync "$cal" 2>/dev/null || xdotool windowfocus "$cal"
  xdotool key --delay 40 "$@"
}

# Views' properties by scripting, through the test's desk_client ($client).
readonly CALVORIA_SIG=application/x-vnd.KZ-Calvoria
readonly ASKALMER_SIG=application/x-vnd.KZ-AskAlmer
# prop SIGNATURE PROPERTY VIEW: a property of a view of the program's window.
prop() { "$client" get "$1" "$2" "$3" 2>/dev/null; }
prop_is() { [ "$(prop "$1" "$2" "$3")" = "$4" ]; }
# expect_prop SIGNATURE VIEW PROPERTY VALUE: waits until the view's property has the value.
expect_prop() {
  wait_for "$3 of \"$2\" is \"$(prop "$1" "$3" "$2")\", not \"$4\"" prop_is "$1" "$3" "$2" "$4"
}
# cal_prop PROPERTY VIEW, cal_prop_is PROPERTY VIEW VALUE, expect_cal VIEW PROPERTY VALUE
cal_prop() { prop "$CALVORIA_SIG" "$1" "$2"; }
cal_prop_is() { prop_is "$CALVORIA_SIG" "$1" "$2" "$3"; }
expect_cal() { expect_prop "$CALVORIA_SIG" "$1" "$2" "$3"; }
