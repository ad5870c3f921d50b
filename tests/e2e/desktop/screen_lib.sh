# Shared by the desktop tests (sourced, after $work is made): the programs and screens they
# start, ended at exit; failing with the logs; polling; X screens and window geometry.

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.err "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- ${log##*/} (last lines)"
    tail -n 20 "$log"
  done
  exit 1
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

# start_screen NAME [WIDTHxHEIGHT]: an Xvfb screen of its own; sets DISPLAY.
start_screen() {
  exec 3>"$work/$1.displayfd"
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp >"$work/$1-xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for "Xvfb did not start" test -s "$work/$1.displayfd"
  export DISPLAY=":$(head -1 "$work/$1.displayfd")"
}

# The client area of a window as X has it: x y width height.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
geometry_is() { [ "$(geometry "$1")" = "$2" ]; }
