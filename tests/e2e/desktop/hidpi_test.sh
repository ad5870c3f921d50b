#!/usr/bin/env bash
# Calvoria at the desktop's scale (CALVORIA_SCALE) on a real X screen (Xvfb, no manager): every
# view (compact, one month, three months, clock, menu, tool tip, alert) shot at 1x and 2x into
# OUTPUT_DIR; at 2x the window is exactly twice as large, and its text is drawn at 2x, not a 1x
# picture scaled up (in a scaled-up picture every 2x2 block of pixels is one colour).
# usage: hidpi_test.sh CALVORIA DESK_CLIENT OUTPUT_DIR
set -uo pipefail
usage="usage: hidpi_test.sh CALVORIA DESK_CLIENT OUTPUT_DIR"
calvoria=${1:?$usage}
client=${2:?$usage}
shots=${3:?$usage}
for tool in Xvfb xdotool xwininfo import convert compare dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
mkdir -p "$work/run" "$shots"
chmod 700 "$work/run"
rm -f "$shots"/hidpi-*.png
export XDG_RUNTIME_DIR="$work/run" PLATFORM_DISPLAY=sdl
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
unset GDK_SCALE WAYLAND_DISPLAY DESKTOP_STARTUP_ID

source "$(dirname "$0")/../lib.sh"

start_screen hidpi 1600x1200

expect_geometry() {
  wait_for "at ${scale}x the window is at \"$(geometry "$1")\", not \"$2\"" geometry_is "$1" "$2"
}
# Calvoria's viewable windows other than the main one: override-redirect (popups) or not.
other_window() {
  local id info
  for id in $(xdotool search --class '^Calvoria$' 2>/dev/null); do
    [ "$((id))" = "$((cal))" ] && continue
    info=$(xwininfo -id "$id")
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q "Override Redirect State: $1" <<<"$info" || continue
    echo "$id"
    return 0
  done
  return 1
}
no_popup() { ! other_window yes >/dev/null; }
# shot NAME WINDOW: the window's pixels, after the display thread has copied the last drawing.
shot() {
  local x y w h
  read -r x y w h <<<"$(geometry "$2")"
  sleep 0.3
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/hidpi-$1-${scale}x.png" \
    || fail "no screenshot $1 at ${scale}x"
}
# click_units X Y: a click at window coordinates of the main window (units, not pixels).
click_units() {
  local x y w h
  read -r x y w h <<<"$(geometry "$cal")"
  xdotool mousemove $((x + $1 * scale)) $((y + $2 * scale)) click 1
}
open_menu() {
  click_units 27 23
  wait_for "the menu field's click opened no menu at ${scale}x" other_window yes
  menu=$(other_window yes)
}

today_month=$((10#$(date +%m)))
today_year=$(date +%Y)
for scale in 1 2; do
  export HOME="$work/home$scale" XDG_CONFIG_HOME="$work/home$scale/.config" CALVORIA_SCALE=$scale
  mkdir -p "$HOME/people"
  # A mark on the 10th of every month, for the tool tip.
  printf '[HD][ever/%02d/10][Scaled Mark][user]\n' "$today_month" >"$HOME/people/MarkDays"
  "$calvoria" >"$work/calvoria$scale.out" 2>"$work/calvoria$scale.err" &
  cal_pid=$!
  pids+=($cal_pid)
  wait_for "Calvoria showed no window at ${scale}x" window_of Calvoria
  cal=$(window_of Calvoria)
  # The frame stays the API's (130, 130, 321 x 77); the screen has scale pixels per unit.
  expect_geometry "$cal" "$((130 * scale)) $((130 * scale)) $((321 * scale)) $((77 * scale))"
  shot compact "$cal"

  open_menu
  shot menu "$menu"
  xdotool key Escape
  wait_for "the menu stayed open after Escape at ${scale}x" no_popup

  timeout 10 xdotool windowfocus --sync "$cal" 2>/dev/null
  xdotool key ctrl+e
  wait_for "\"Expand View\" showed no month at ${scale}x" cal_prop_is Hidden tMon false
  expect_geometry "$cal" "$((130 * scale)) $((130 * scale)) $((321 * scale)) $((241 * scale))"
  shot month "$cal"

  # The tool tip of the marked 10th: the pointer rests on its cell.
  read -r fl ft fr fb <<<"$(cal_prop Frame tMon)"
  first=$(date -d "$today_year-$today_month-01" +%u)
  read -r dx dy <<<"$(awk -v l="$fl" -v t="$ft" -v r="$fr" -v b="$fb" -v first="$first" 'BEGIN {
    W = r - l; H = b - t; w = (W - 12) / 7; if (w > 26) w = (W - 12) / 8; h = H / 9
    i = first - 1 + 9; printf "%d %d\n", l + (i % 7) * w + 7 + (w - 2) / 2, t + (1 + int(i / 7)) * h + 16 }')"
  read -r x y w h <<<"$(geometry "$cal")"
  xdotool mousemove $((x + dx * scale)) $((y + dy * scale))
  wait_for "no tool tip over the marked day at ${scale}x" other_window yes
  shot tooltip "$(other_window yes)"
  xdotool mousemove $((x + 5 * scale)) $((y + 60 * scale))
  wait_for "the tool tip stayed open at ${scale}x" no_popup

  xdotool key ctrl+v
  wait_for "\"Triple-Preview\" showed no next month at ${scale}x" cal_prop_is Hidden nMon false
  expect_geometry "$cal" "$((130 * scale)) $((130 * scale)) $((521 * scale)) $((241 * scale))"
  shot three-months "$cal"
  click_units $((45 + 181)) 23
  wait_for "the hour field showed no clock at ${scale}x" cal_prop_is Hidden tZeit false
  shot clock "$cal"

  # "About", the item above the separator before "Quit", opens an alert.
  open_menu
  read -r px py pw ph <<<"$(geometry "$menu")"
  # Ten items and five separators (9 units) between paddings of 4 (the mark gives "MarkDays").
  item=$(( (ph / scale - 8 - 45) / 10 ))
  xdotool mousemove $((px + pw / 3)) $((py + (ph / scale - 4 - item - 9 - item / 2) * scale)) click 1
  wait_for "\"About\" opened no alert at ${scale}x" other_window no
  shot alert "$(other_window no)"
  kill "$cal_pid"
  wait "$cal_pid" 2>/dev/null
done

# Twice the size, view by view, and at 2x the text has detail a scaled-up 1x picture cannot.
for view in compact month three-months clock menu tooltip alert; do
  one="$shots/hidpi-$view-1x.png" two="$shots/hidpi-$view-2x.png"
  read -r w1 h1 <<<"$(convert "$one" -format '%w %h' info:)"
  read -r w2 h2 <<<"$(convert "$two" -format '%w %h' info:)"
  [ "$w2 $h2" = "$((2 * w1)) $((2 * h1))" ] || fail "$view: ${w2}x$h2 at 2x, not twice ${w1}x$h1"
done
# Pixels of the compact 2x shot that differ from their 2x2 block's first pixel: none in an
# upscaled picture, many where text and lines are drawn at the finer resolution.
two="$shots/hidpi-compact-2x.png"
# blocky PICTURE OUT: each 2x2 block of the picture in the colour of its first pixel.
blocky() { convert "$1" -sample 50% -sample 200% "$2"; }
odd_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
blocky "$two" "$work/two-blocks.png"
detail=$(odd_pixels "$two" "$work/two-blocks.png")
convert "$shots/hidpi-compact-1x.png" -sample 200% "$work/upscaled.png"
blocky "$work/upscaled.png" "$work/upscaled-blocks.png"
upscaled=$(odd_pixels "$work/upscaled.png" "$work/upscaled-blocks.png")
[ "$upscaled" = 0 ] || fail "the block check is broken: an upscaled picture has $upscaled odd pixels"
[ "${detail%.*}" -gt 1000 ] || fail "the 2x compact view has only $detail pixels finer than 2x2 blocks: scaled up"
echo "PASS (screenshots in $shots)"
