#!/usr/bin/env bash
# Makes the guide's pictures (docs/images/*.png) from the real programs: Calvoria and AskAlmer
# on a virtual display (Xvfb) with the example mark-day file, driven with xdotool like a user.
# usage: docs/make-screenshots.sh [BUILD]    (default build/default; ./dev build first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
images=$root/docs/images
for tool in Xvfb xdotool import dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "make-screenshots: $tool is missing (./dev installs it)" >&2; exit 1; }
done

# The whole session runs on a bus of its own, so AskAlmer reaches this Calvoria only.
if [ -z "${CLV_SCREENSHOT_SESSION:-}" ]; then
  exec env CLV_SCREENSHOT_SESSION=1 dbus-run-session -- "$0" "$build"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export PLATFORM_DISPLAY=sdl
mkdir -p "$HOME/people" "$images"
cp "$root/data/examples/MarkDays" "$HOME/people/MarkDays"

window_of() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "make-screenshots: no window '$1'" >&2
  return 1
}
# Lets the program draw what the last input changed.
settle() { sleep 0.7; }
shoot() { import -window "$1" "$images/$2.png"; echo "docs/images/$2.png"; }
# A click at a point of the window, in its own coordinates.
click() {
  local window=$1 x=$2 y=$3 button=${4:-1}
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + x)) $((Y + y)) click "$button"
}

"$build/Calvoria" >"$work/calvoria.log" 2>&1 &
pids+=($!)
calvoria=$(window_of Calvoria)
settle
shoot "$calvoria" calvoria-compact

xdotool key --window "$calvoria" ctrl+e
settle
shoot "$calvoria" calvoria-month

xdotool key --window "$calvoria" ctrl+v
settle
shoot "$calvoria" calvoria-three-months

# The hour field focused: the clock takes the middle month's place.
click "$calvoria" 231 22
settle
shoot "$calvoria" calvoria-clock

# The menu opens from the button at the top left, as a window of its own below it.
before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
click "$calvoria" 27 22
settle
menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '' 2>/dev/null | sort) | head -1)
if [ -n "$menu" ]; then
  shoot "$menu" calvoria-menu
else
  echo "make-screenshots: the menu did not open" >&2
fi
xdotool key Escape
settle

# AskAlmer asks for a date; Calvoria shows the request.
"$build/AskAlmer" >"$work/askalmer.log" 2>&1 &
pids+=($!)
askalmer=$(window_of AskAlmer)
# Beside Calvoria, not under it: a covered part would be missing from its picture.
xdotool windowmove "$askalmer" 700 100
settle
click "$askalmer" 70 28
sleep 2  # AskAlmer asks the bus whether Calvoria runs before it sends the request
shoot "$calvoria" calvoria-request
# The confirm button answers; the date shows in AskAlmer.
click "$calvoria" 270 58
settle
shoot "$askalmer" askalmer
