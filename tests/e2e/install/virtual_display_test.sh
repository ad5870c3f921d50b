#!/usr/bin/env bash
# `./dev run` on a machine without a display: tools/run-virtual-display starts Calvoria on Xvfb,
# photographs its window, says where, and (with --exit) ends it again.
# usage: virtual_display_test.sh SOURCE PROGRAM
set -uo pipefail
source=${1:?usage}; program=${2:?usage}
for tool in Xvfb xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
source "$(dirname "$0")/../lib.sh"
e2e_logs=("$work/err")
pixel() { identify -format "%[pixel:p{$1,$2}]" "$work/shot.png"; }

mkdir -p "$work/home"
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_RUNTIME_DIR="$work" CLV_SCREENSHOT="$work/shot.png" \
  timeout 60 "$source/tools/run-virtual-display" --exit "$program" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "run-virtual-display ended with status $status"
grep -qF "screenshot of its window: $work/shot.png" "$work/err" || fail "it did not say where the screenshot is"
[ -s "$work/shot.png" ] || fail "no screenshot at $work/shot.png"

# A fresh home gives the compact window, 320 by 76 (bounds 0 to 320 and 0 to 76).
size=$(identify -format '%w %h' "$work/shot.png")
[ "$size" = "321 77" ] || fail "the screenshot is $size pixels, not Calvoria's compact window (321 77)"
for point in "2 2" "300 5" "310 74"; do
  got=$(pixel $point)
  [ "$got" = "srgb(232,232,232)" ] || fail "the background at ($point) is $got, not Calvoria's (232,232,232)"
done
# The day field has the focus at start: its box is yellow.
for point in "170 17" "184 28"; do
  got=$(pixel $point)
  [ "$got" = "srgb(255,255,0)" ] || fail "the focused day field at ($point) is $got, not yellow"
done
echo "the virtual display showed Calvoria's window ($size)"
