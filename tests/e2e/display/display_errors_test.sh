#!/usr/bin/env bash
# A program of the layer without a screen it can open: a DISPLAY whose server has gone, a
# WAYLAND_DISPLAY without a compositor, none at all, or an unknown PLATFORM_DISPLAY. Each ends at
# once with status 1 and one line on standard error that names the display, before it records
# itself for the bus or takes its bus name; PLATFORM_DISPLAY=headless alone runs without a screen.
# usage: display_errors_test.sh PROGRAM...
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: display_errors_test.sh PROGRAM..."; exit 2; }
for tool in Xvfb dbus-run-session timeout; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A session bus of our own: a program that got as far as the bus would take its name there.
if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
xvfb_pid=""
source "$(dirname "$0")/../lib.sh"
e2e_processes=(xvfb_pid)
# Each case keeps its own output, and the messages name what it wrote.
e2e_logs=("$work/xvfb.err")

# A display that was there and has gone: its server is started, then ended. A high number that
# no server holds, so that no other server (they pick the lowest free one) takes it meanwhile.
number=""
for n in $(seq 4700 4799); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { number=$n; break; }
done
[ -n "$number" ] || fail "no free display number from 4700 to 4799"
dead=":$number"
Xvfb "$dead" -screen 0 320x200x24 -nolisten tcp >"$work/xvfb.err" 2>&1 &
xvfb_pid=$!
wait_for "Xvfb did not start on $dead" test -e "/tmp/.X11-unix/X$number"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""

# run NAME PROGRAM ENV...: the program in a clean home with only the given display variables.
run() {
  local name=$1 program=$2
  shift 2
  mkdir -p "$work/$name/home" "$work/$name/run"
  chmod 700 "$work/$name/run"
  # The limit only stops a program that never ends; it measures nothing.
  env -u DISPLAY -u WAYLAND_DISPLAY -u PLATFORM_DISPLAY HOME="$work/$name/home" \
    XDG_CONFIG_HOME="$work/$name/home/.config" XDG_DATA_HOME="$work/$name/home/.local/share" \
    XDG_RUNTIME_DIR="$work/$name/run" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$@" \
    timeout 60 "$program" >"$work/$name/out" 2>"$work/$name/err"
}

# case ENV | EXPECTED LINE (after "PROGRAM: ")
cases=(
  "DISPLAY=$dead|cannot open display $dead"
  "WAYLAND_DISPLAY=calvoria-no-compositor|cannot open display calvoria-no-compositor"
  "DISPLAY=$dead WAYLAND_DISPLAY=calvoria-no-compositor|cannot open display $dead or calvoria-no-compositor"
  "PLATFORM_DISPLAY=sdl DISPLAY=$dead|cannot open display $dead"
  "|no display (DISPLAY and WAYLAND_DISPLAY are not set)"
  "DISPLAY=|no display (DISPLAY and WAYLAND_DISPLAY are not set)"
  "PLATFORM_DISPLAY=screen DISPLAY=$dead|PLATFORM_DISPLAY=screen is not a display (headless, x11 or sdl)"
)
n=0
for program in "$@"; do
  base=$(basename "$program")
  for c in "${cases[@]}"; do
    n=$((n + 1))
    environment=${c%%|*}
    expected="$base: ${c#*|}"
    # shellcheck disable=SC2086 # the case's variables are separate words
    run "case$n" "$program" $environment
    status=$?
    what="$base with \"$environment\""
    [ "$status" -eq 1 ] || fail "$what ended with status $status, not 1; stderr: $(cat "$work/case$n/err")"
    [ "$(cat "$work/case$n/err")" = "$expected" ] \
      || fail "$what wrote to stderr \"$(cat "$work/case$n/err")\", not the one line \"$expected\""
    [ -d "$work/case$n/home/.local/share/dbus-1" ] \
      && fail "$what recorded itself for the bus before it ended: $(ls -R "$work/case$n/home/.local/share/dbus-1")"
  done
done

# Headless when asked for: the program starts, records itself for the bus and runs until told
# to quit (here: until it has recorded itself, then it is ended).
for program in "$@"; do
  base=$(basename "$program")
  home="$work/headless-$base"
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  env -u DISPLAY -u WAYLAND_DISPLAY PLATFORM_DISPLAY=headless HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" "$program" >"$home.out" 2>"$home.err" &
  pid=$!
  for _ in $(seq 1 300); do
    compgen -G "$home/.local/share/dbus-1/services/*.service" >/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "$base ended on the headless display: $(cat "$home.err")"
    sleep 0.05
  done
  compgen -G "$home/.local/share/dbus-1/services/*.service" >/dev/null \
    || fail "$base on the headless display never recorded itself for the bus"
  kill -0 "$pid" 2>/dev/null || fail "$base ended on the headless display: $(cat "$home.err")"
  kill "$pid"
  wait "$pid" 2>/dev/null
done
echo "PASS ($n refused starts, $# headless starts)"
