#!/usr/bin/env bash
# ./dev bench startup [ROUNDS]: how fast Calvoria shows its window and its content, and how much
# memory it holds, beside xclock (the bare X11 floor), gsimplecal, `yad --calendar` and
# `zenity --calendar`, all measured in one run on one Xvfb screen.
#
# Each round starts every program once, in turn (interleaved, so a busy moment of the machine
# hits all of them alike), each start in an empty home under the run's session bus; ROUNDS
# (default 11) rounds follow one round that only warms the caches. The Xvfb runs with -noreset, so
# what the server keeps between clients (fonts, atoms, the keymap) survives as on a desktop;
# gsimplecal runs in its own IPC namespace, as its single-instance lock is system-wide.
# Per start:
#   map     from the spawn to the top-level window mapped;
#   pixels  from the spawn to the last change of the screen's content (X damage) within 0.5 s
#           after the map, that is the window's final pixels;
#   RSS, PSS and private memory (/proc/PID/smaps_rollup) 0.5 s after the map.
# The figures are medians. "Calvoria 100k" starts with a mark-day file of 100,000 lines.
# Environment: CLV_BENCH_CPUS pins the server and the programs (taskset -c LIST);
# CLV_BENCH_BASELINE=PATH adds another Calvoria binary (an older build) to every round;
# CLV_BENCH_TIMELINE=N ends with the phases of N more starts of Calvoria (medians), timed by a
# preloaded probe around the X connections, the first window and its map, SDL_Init and
# SDL_CreateWindow (when SDL draws), the first present, fontconfig's start-up and the program's
# own trace lines.
# The goals: map <= 1.1 x xclock and <= 0.5 x gsimplecal, pixels <= 1.3 x xclock,
# RSS <= 0.5 x gsimplecal, 100,000 mark days at most 70 ms more than none.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-11}
calvoria=$PWD/build/default/Calvoria
[ -x "$calvoria" ] || { echo "build first: ./dev build" >&2; exit 1; }
for tool in Xvfb cc dbus-run-session awk; do
  command -v "$tool" >/dev/null || { echo "startup bench: $tool is missing" >&2; exit 1; }
done

if [ -z "${CLV_BENCH_INNER:-}" ]; then
  export CLV_BENCH_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi

pin=()
[ -n "${CLV_BENCH_CPUS:-}" ] && pin=(taskset -c "$CLV_BENCH_CPUS")

work=$(mktemp -d)
exec 3>"$work/displayfd"
"${pin[@]}" Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/displayfd" ]; do sleep 0.05; done
export DISPLAY=":$(head -1 "$work/displayfd")"

# The timer: starts the program and waits on X events (no polling) until a top-level window with
# the given name is mapped, then records the screen's damage for 0.5 s more; prints
# "map-microseconds pixels-microseconds pid" and leaves the program running. The few damage
# calls are declared here: the library is there wherever X is, its headers often are not.
cat >"$work/timer.c" <<'C'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef XID Damage;
Bool XDamageQueryExtension(Display*, int*, int*);
Damage XDamageCreate(Display*, Drawable, int);
enum { kReportRawRectangles = 0, kDamageNotify = 0 };

static long Micros(const struct timespec* from)
{
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - from->tv_sec) * 1000000 + (now.tv_nsec - from->tv_nsec) / 1000;
}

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
  int damageBase, damageError;
  if (!XDamageQueryExtension(d, &damageBase, &damageError)) return 1;
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XDamageCreate(d, root, kReportRawRectangles);
  XSync(d, False);
  while (XPending(d)) { XEvent e; XNextEvent(d, &e); }
  struct timespec t0;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  // The spawn's moment, for the timeline probe in the program.
  char spawn[32];
  snprintf(spawn, sizeof(spawn), "%lld", (long long)t0.tv_sec * 1000000000LL + t0.tv_nsec);
  setenv("CLV_BENCH_SPAWN_NS", spawn, 1);
  pid_t pid = fork();
  if (pid == 0) {
    // The program's traces go nowhere: this timer's own output is the answer.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  long mapped = -1, pixels = -1;
  for (;;) {
    if (mapped >= 0 && !XPending(d)) {
      long left = mapped + 500000 - Micros(&t0);
      if (left <= 0) break;
      struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
      if (poll(&p, 1, (int)(left / 1000) + 1) == 0) continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    long at = Micros(&t0);
    if (e.type == damageBase + kDamageNotify) { pixels = at; continue; }
    if (mapped >= 0) continue;
    Window w = 0;
    if (e.type == CreateNotify) XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask);
    if (e.type == MapNotify) w = e.xmap.window;
    if (e.type == PropertyNotify) w = e.xproperty.window;
    if (w && Named(d, w, argv[1])) mapped = at;
  }
  printf("%ld %ld %d\n", mapped, pixels > mapped ? pixels : mapped, (int)pid);
  return 0;
}
C
cc -O2 -o "$work/timer" "$work/timer.c" -lX11 -l:libXdamage.so.1 ||
  { echo "startup bench: cannot build the timer (libX11 headers, libXdamage?)" >&2; exit 1; }

# A mark-day file of 100,000 lines as people write them (every kind of line and code).
awk 'BEGIN {
  srand(100000); split("user enUS deDE frFR wfre evnt", codes, " ")
  for (i = 0; i < 100000; i++) {
    y = 1995 + int(rand() * 30); m = 1 + int(rand() * 12); d = 1 + int(rand() * 28); k = int(rand() * 20)
    if (k == 0) printf "; note %d\n", i
    else if (k == 1) printf "[ED][Feast %d][deDE][%04d%02d%02d]\n", i, y, m, d
    else if (k < 5) printf "[HD][ever/%02d/%02d][Yearly %d][%s]\n", m, d, i, codes[1 + int(rand() * 6)]
    else printf "[HD][%04d/%02d/%02d][Day number %d][%s]\n", y, m, d, i, codes[1 + int(rand() * 6)]
  }
}' >"$work/markdays-100000"

# One start: appends "map-us pixels-us rss-kB pss-kB private-kB" to the program's figures.
measure() {
  local name=$1 title=$2 markdays=$3; shift 3
  local home="$work/home-$RANDOM$RANDOM"
  mkdir -p "$home/people"
  [ -n "$markdays" ] && cp "$markdays" "$home/people/MarkDays"
  local map pixels
  read -r map pixels pid < <(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$work/cache" timeout 20 "${pin[@]}" "$work/timer" "$title" "$@" 2>/dev/null)
  [ -n "${pid:-}" ] && [ "${map:--1}" -ge 0 ] || { echo "startup bench: no window \"$title\" from $*" >&2; exit 1; }
  local memory
  memory=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  memory+=" "$(awk '/^Pss:/ {p = $2} /^Private_(Clean|Dirty):/ {q += $2} END {print p, q}' "/proc/$pid/smaps_rollup")
  kill "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  pid=""
  rm -rf "$home"
  echo "$map $pixels $memory" >>"$work/figures-$name"
}

# NAME TITLE MARKDAYS COMMAND...: a program of each round (TITLE its window's name).
programs=()
add() { local IFS='|'; programs+=("$*"); }
add Calvoria Calvoria "" "$calvoria"
add "Calvoria 100k" Calvoria "$work/markdays-100000" "$calvoria"
if [ -n "${CLV_BENCH_BASELINE:-}" ]; then
  add baseline Calvoria "" env PLATFORM_DISPLAY=sdl "$CLV_BENCH_BASELINE"
  add "baseline 100k" Calvoria "$work/markdays-100000" env PLATFORM_DISPLAY=sdl "$CLV_BENCH_BASELINE"
fi
command -v xclock >/dev/null && add xclock BenchClock "" xclock -title BenchClock
command -v gsimplecal >/dev/null && add gsimplecal gsimplecal "" unshare --ipc gsimplecal
command -v yad >/dev/null && add "yad --calendar" BenchYad "" yad --calendar --title=BenchYad
command -v zenity >/dev/null && add "zenity --calendar" BenchZenity "" zenity --calendar --title=BenchZenity

run_round() {
  local entry fields
  for entry in "${programs[@]}"; do
    IFS='|' read -r -a fields <<<"$entry"
    measure "${fields[@]}"
  done
}

run_round
rm -f "$work"/figures-*
for _ in $(seq 1 "$rounds"); do run_round; done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_median() { cut -d' ' -f"$2" "$work/figures-$1" | median; }

printf '%-18s %9s %9s %9s %9s %9s   (medians of %d interleaved rounds)\n' \
  "" "map ms" "pixels ms" "RSS MiB" "PSS MiB" "priv MiB" "$rounds"
: >"$work/table"
for entry in "${programs[@]}"; do
  name=${entry%%|*}
  set -- "$(column_median "$name" 1)" "$(column_median "$name" 2)" "$(column_median "$name" 3)" \
    "$(column_median "$name" 4)" "$(column_median "$name" 5)"
  awk -v n="$name" -v a="$1" -v b="$2" -v c="$3" -v d="$4" -v e="$5" \
    'BEGIN {printf "%-18s %9.1f %9.1f %9.1f %9.1f %9.1f\n", n, a / 1000, b / 1000, c / 1024, d / 1024, e / 1024}'
  echo "$name|$*" >>"$work/table"
done

awk -F'|' '
  { split($2, f, " "); map[$1] = f[1]; pix[$1] = f[2]; rss[$1] = f[3] }
  END {
    if (!("xclock" in map) || !("gsimplecal" in map)) { print "no xclock or gsimplecal to compare with"; exit 0 }
    c = "Calvoria"
    printf "Calvoria: map %.2f x xclock (goal <= 1.1), %.2f x gsimplecal (goal <= 0.5); pixels %.2f x xclock (goal <= 1.3)\n",
      map[c] / map["xclock"], map[c] / map["gsimplecal"], pix[c] / pix["xclock"]
    printf "Calvoria: RSS %.2f x gsimplecal (goal <= 0.5); 100,000 mark days add %.1f ms to the pixels (goal <= 70)\n",
      rss[c] / rss["gsimplecal"], (pix["Calvoria 100k"] - pix[c]) / 1000
  }' "$work/table"

[ -n "${CLV_BENCH_TIMELINE:-}" ] || exit 0

# The probe: wraps a few library calls and records when they begin and end, in milliseconds from
# the spawn; rewrites its file after each mark, as the program is ended by a signal.
cat >"$work/probe.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long spawn;
static char marks[8192];
static int used;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static long long Now(void)
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void Mark(const char* what)
{
  pthread_mutex_lock(&lock);
  if (used < (int)sizeof(marks) - 128)
    used += snprintf(marks + used, sizeof(marks) - used, "%.2f\t%s\n", (Now() - spawn) / 1e6, what);
  const char* path = getenv("CLV_BENCH_PROBE_OUT");
  FILE* f = path ? fopen(path, "w") : NULL;
  if (f) { fputs(marks, f); fclose(f); }
  pthread_mutex_unlock(&lock);
}

__attribute__((constructor)) static void Loaded(void)
{
  const char* s = getenv("CLV_BENCH_SPAWN_NS");
  spawn = s ? atoll(s) : Now();
  Mark("libraries loaded");
}

/* SDL comes with the display's module, outside the global scope: its functions are looked up in
   the library the module loaded. */
static void* Next(const char* name)
{
  void* found = dlsym(RTLD_NEXT, name);
  if (!found && strncmp(name, "SDL_", 4) == 0) {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (sdl) found = dlsym(sdl, name);
  }
  return found;
}

#define NEXT(type, name) \
  static __typeof__(type) next; \
  if (!next) next = (__typeof__(type))Next(name)

int SDL_Init(unsigned flags)
{
  NEXT(int (*)(unsigned), "SDL_Init");
  Mark("SDL_Init begins");
  int result = next(flags);
  Mark("SDL_Init ends");
  return result;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags)
{
  NEXT(void* (*)(const char*, int, int, int, int, unsigned), "SDL_CreateWindow");
  Mark("SDL_CreateWindow begins");
  void* window = next(title, x, y, w, h, flags);
  Mark("SDL_CreateWindow ends");
  return window;
}

static void FirstPresent(void)
{
  static int done;
  if (!done) { done = 1; Mark("first frame presented"); }
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count)
{
  NEXT(int (*)(void*, const void*, int), "SDL_UpdateWindowSurfaceRects");
  int result = next(window, rects, count);
  FirstPresent();
  return result;
}

int SDL_UpdateWindowSurface(void* window)
{
  NEXT(int (*)(void*), "SDL_UpdateWindowSurface");
  int result = next(window);
  FirstPresent();
  return result;
}

// The X11 backend: its connections (the screen check's and its own), its first window, its
// first picture.
void* XOpenDisplay(const char* name)
{
  NEXT(void* (*)(const char*), "XOpenDisplay");
  static int count;
  char what[64];
  int n = __sync_add_and_fetch(&count, 1);
  snprintf(what, sizeof(what), "XOpenDisplay %d begins", n);
  Mark(what);
  void* display = next(name);
  snprintf(what, sizeof(what), "XOpenDisplay %d ends", n);
  Mark(what);
  return display;
}

unsigned long XCreateWindow(void* display, unsigned long parent, int x, int y, unsigned w, unsigned h,
                            unsigned border, int depth, unsigned klass, void* visual, unsigned long mask,
                            void* attributes)
{
  NEXT(unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned, int, unsigned, void*,
                         unsigned long, void*), "XCreateWindow");
  static int first = 1;
  if (first) Mark("XCreateWindow (first)");
  first = 0;
  return next(display, parent, x, y, w, h, border, depth, klass, visual, mask, attributes);
}

int XMapRaised(void* display, unsigned long window)
{
  NEXT(int (*)(void*, unsigned long), "XMapRaised");
  static int first = 1;
  if (first) Mark("XMapRaised (first)");
  first = 0;
  return next(display, window);
}

int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy, int dx, int dy,
              unsigned w, unsigned h)
{
  NEXT(int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned), "XPutImage");
  int result = next(display, drawable, gc, image, sx, sy, dx, dy, w, h);
  FirstPresent();
  return result;
}

int FcConfigSubstitute(void* config, void* pattern, int kind)
{
  NEXT(int (*)(void*, void*, int), "FcConfigSubstitute");
  static int first = 1;
  int isFirst = first;
  first = 0;
  if (isFirst) Mark("fontconfig start-up begins");
  int result = next(config, pattern, kind);
  if (isFirst) Mark("fontconfig start-up ends");
  return result;
}

int sd_bus_call(void* bus, void* message, unsigned long long usec, void* error, void** reply)
{
  NEXT(int (*)(void*, void*, unsigned long long, void*, void**), "sd_bus_call");
  static int first = 1;
  int result = next(bus, message, usec, error, reply);
  if (first) { first = 0; Mark("first bus call answered (the name)"); }
  return result;
}

static void Trace(const char* text)
{
  static const char* traces[] = {"-CLV begin-", " STMarkups generate:", " BUILD-STMarkups-DONE",
                                 "-- StartUp --", NULL};
  for (int i = 0; traces[i]; i++) {
    if (strstr(text, traces[i])) {
      char what[80];
      snprintf(what, sizeof(what), "trace \"%s\"", traces[i]);
      Mark(what);
    }
  }
}

int puts(const char* text)
{
  NEXT(int (*)(const char*), "puts");
  Trace(text);
  return next(text);
}

int printf(const char* format, ...)
{
  Trace(format);
  va_list args;
  va_start(args, format);
  int result = vprintf(format, args);
  va_end(args);
  return result;
}
C
cc -O2 -shared -fPIC -o "$work/probe.so" "$work/probe.c" -ldl -lpthread ||
  { echo "startup bench: cannot build the timeline probe" >&2; exit 1; }

: >"$work/phases"
for i in $(seq 1 "$CLV_BENCH_TIMELINE"); do
  home="$work/home-timeline-$i"
  mkdir -p "$home/people"
  read -r map pixels pid < <(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    CLV_BENCH_PROBE_OUT="$work/probe-$i" timeout 20 "${pin[@]}" "$work/timer" Calvoria \
    env LD_PRELOAD="$work/probe.so" "$calvoria" 2>/dev/null)
  [ -n "${pid:-}" ] || { echo "startup bench: no window from the timeline start" >&2; exit 1; }
  kill "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  pid=""
  cat "$work/probe-$i" >>"$work/phases"
  awk -v m="$map" -v p="$pixels" 'BEGIN {printf "%.2f\twindow mapped\n%.2f\tfinal pixels\n", m / 1000, p / 1000}' >>"$work/phases"
done
echo
echo "One start of Calvoria, ms from the spawn (medians of $CLV_BENCH_TIMELINE starts):"
sort -t"$(printf '\t')" -k2,2 -k1,1n "$work/phases" | awk -F'\t' '
  $2 != name { if (name != "") emit(); name = $2; n = 0 }
  { v[++n] = $1 }
  function emit() { m = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2; printf "%9.2f  %s\n", m, name }
  END { if (name != "") emit() }' | sort -n
