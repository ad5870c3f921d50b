#!/usr/bin/env bash
# ./dev bench startup [RUNS]: how fast Calvoria shows its window and how much memory it holds
# then, beside the same figures for `zenity --calendar` and `yad --calendar` in the same run.
# Each program is started RUNS times (default 7) on one Xvfb screen, each start in an empty home
# under a session bus of the whole run; the time is from the start until its window is mapped,
# the memory its resident set (VmRSS) at that moment. The figures are the medians. The goal:
# under half of the faster peer's time and under half of its memory.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
calvoria=$PWD/build/default/Calvoria
[ -x "$calvoria" ] || { echo "build first: ./dev build" >&2; exit 1; }
for tool in Xvfb cc dbus-run-session bc; do
  command -v "$tool" >/dev/null || { echo "startup bench: $tool is missing" >&2; exit 1; }
done

if [ -z "${CLV_BENCH_INNER:-}" ]; then
  export CLV_BENCH_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/displayfd" ]; do sleep 0.05; done
export DISPLAY=":$(head -1 "$work/displayfd")"

# The timer: starts the program itself and waits on X events (no polling) until a top-level
# window with the given name is mapped; prints "microseconds pid" and leaves the program running.
cat >"$work/mapwait.c" <<'C'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int Named(Display* d, Window w, const char* name)
{
  char* found = NULL;
  int same = XFetchName(d, w, &found) && found && strcmp(found, name) == 0;
  if (found) XFree(found);
  XWindowAttributes a;
  return same && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

int main(int argc, char** argv)
{
  if (argc < 3) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid == 0) { execvp(argv[2], argv + 2); _exit(127); }
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    Window w = 0;
    if (e.type == CreateNotify) XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask);
    if (e.type == MapNotify) w = e.xmap.window;
    if (e.type == PropertyNotify) w = e.xproperty.window;
    if (w && Named(d, w, argv[1])) break;
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("%ld %d\n", (long)((t1.tv_sec - t0.tv_sec) * 1000000 + (t1.tv_nsec - t0.tv_nsec) / 1000), (int)pid);
  return 0;
}
C
cc -O2 -o "$work/mapwait" "$work/mapwait.c" -lX11 || { echo "startup bench: cannot build the timer (libX11 headers?)" >&2; exit 1; }

# One start: prints "microseconds-to-window rss-kilobytes".
measure() {
  local title=$1; shift
  local home="$work/home-$RANDOM$RANDOM"
  mkdir -p "$home"
  local micros rss
  read -r micros pid < <(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$work/cache" timeout 20 "$work/mapwait" "$title" "$@" 2>/dev/null)
  [ -n "${pid:-}" ] || { echo "startup bench: no window \"$title\" from $*" >&2; exit 1; }
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  pid=""
  echo "$micros $rss"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

report() {
  local name=$1 title=$2; shift 2
  command -v "$1" >/dev/null || { echo "$name: not installed" >&2; return 0; }
  measure "$title" "$@" >/dev/null   # warms the file cache; not counted
  : >"$work/$name"
  for _ in $(seq 1 "$runs"); do measure "$title" "$@" >>"$work/$name"; done
  local t m
  t=$(cut -d' ' -f1 "$work/$name" | median)
  m=$(cut -d' ' -f2 "$work/$name" | median)
  printf '%-22s time to window %7.1f ms   memory %7.1f MB   (median of %d)\n' \
    "$name" "$(echo "$t / 1000" | bc -l)" "$(echo "$m / 1024" | bc -l)" "$runs"
  echo "$name $t $m" >>"$work/figures"
}

: >"$work/figures"
report Calvoria Calvoria env PLATFORM_DISPLAY=sdl "$calvoria"
report "zenity --calendar" BenchZenity zenity --calendar --title=BenchZenity
report "yad --calendar" BenchYad yad --calendar --title=BenchYad

awk '
  $1 == "Calvoria" { ct = $2; cm = $3; next }
  { if (pt == "" || $(NF - 1) < pt) pt = $(NF - 1); if (pm == "" || $NF < pm) pm = $NF }
  END {
    if (pt == "") { print "no peer to compare with"; exit 0 }
    printf "Calvoria against the faster peer: %.0f %% of its time (goal < 50 %%), %.0f %% of the smaller memory (goal < 50 %%)\n", 100 * ct / pt, 100 * cm / pm
  }' "$work/figures"
