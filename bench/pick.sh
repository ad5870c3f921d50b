#!/usr/bin/env bash
# ./dev bench pick: a script's date question through calvoria-pick, from its start until the
# running Calvoria's panel shows the preset (goal: median under 20 ms), beside `zenity
# --calendar` from its start until its window is mapped, in the same run on one Xvfb screen and
# one session bus. Then the memory of Calvoria over 10,000 PickDate calls of a flooding caller.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/default
for file in "$build/Calvoria" "$build/pick/calvoria-pick" "$build/bench_pick" "$build/tests/e2e/datepicker/pick_flood"; do
  [ -x "$file" ] || { echo "build first: ./dev build ($file is missing)" >&2; exit 1; }
done
if [ -z "${CLV_BENCH_INNER:-}" ]; then
  export CLV_BENCH_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
while [ ! -s "$work/displayfd" ]; do sleep 0.05; done
export DISPLAY=":$(head -1 "$work/displayfd")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

PLATFORM_DISPLAY=sdl "$build/Calvoria" >/dev/null 2>&1 &
calvoria=$!
pids+=("$calvoria")
until busctl --user status org.calvoria.Calvoria >/dev/null 2>&1; do sleep 0.05; done

CLV_PICK="$build/pick/calvoria-pick" "$build/bench_pick" "$@"

# Memory: 10,000 calls, each taking over from the one before (two open at a time), three times.
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$calvoria/status"; }
echo "Calvoria's memory (VmRSS) before the flood: $(rss) kB"
for round in 1 2 3; do
  coproc flood { "$build/tests/e2e/datepicker/pick_flood" 10000 2; }
  read -r line <&"${flood[0]}"
  kill "$flood_PID"; wait "$flood_PID" 2>/dev/null || true
  busctl --user call org.calvoria.Calvoria /org/calvoria/Calvoria org.freedesktop.DBus.Peer Ping
  echo "after $((round * 10000)) calls ($line per round): $(rss) kB"
done
