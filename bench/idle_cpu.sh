#!/usr/bin/env bash
# ./dev bench idle_cpu [SECONDS]: the CPU an idle window costs. Starts the display probe on an
# Xvfb screen (the SDL backend, so the display thread really waits for X events), lets it settle,
# then reads its CPU time from /proc over SECONDS (default 3). The goal is under 1 % of one CPU.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3}
probe=build/default/tests/e2e/display/display_probe
[ -x "$probe" ] || { echo "build first: ./dev build" >&2; exit 1; }
work=$(mktemp -d)
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/displayfd" ]; do sleep 0.05; done
touch "$work/out"
DISPLAY=":$(head -1 "$work/displayfd")" PLATFORM_DISPLAY=sdl "$probe" >"$work/out" 2>&1 &
pid=$!
until grep -q ready "$work/out"; do sleep 0.05; done
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
used=$((after - before))
awk -v used="$used" -v hz="$hz" -v s="$seconds" 'BEGIN {
  pct = 100 * used / (hz * s)
  printf "idle window: %d ticks of %d in %s s = %.2f %% of one CPU (goal < 1 %%)\n", used, hz * s, s, pct
  exit (pct < 1) ? 0 : 1
}'
