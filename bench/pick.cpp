// A script's date question, from calvoria-pick starting until Calvoria's panel shows the preset
// (Calvoria already running), beside `zenity --calendar` from its start until its window is
// mapped. Run by bench/pick.sh, which gives both a screen (Xvfb), a session bus and a running
// Calvoria; CLV_PICK names calvoria-pick. Reported: median_ms and p90_ms.

#include <Message.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* kLayerName = "org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria";

pid_t Spawn(const std::vector<std::string>& args)
{
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Their traces and messages would only bury the figures.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  return failed != 0 ? -1 : pid;
}

// One scripting request to a view of Calvoria's window, sent as any program on the bus can:
// the flattened message through the layer's Request method.
class Scripting {
 public:
  Scripting() { sd_bus_open_user(&fBus); }
  ~Scripting() { sd_bus_flush_close_unref(fBus); }

  bool Ask(uint32 what, const char* property, const char* view, BMessage* reply)
  {
    BMessage request(what);
    if (property != nullptr)
      request.AddSpecifier(property);
    request.AddSpecifier("View", view);
    request.AddSpecifier("Window", int32(0));
    std::string bytes;
    request.Flatten(&bytes);
    sd_bus_message* call = nullptr;
    sd_bus_message* answer = nullptr;
    int r = sd_bus_message_new_method_call(fBus, &call, kLayerName, "/org/calvoria/layer",
                                           "org.calvoria.layer.Program", "Request");
    if (r >= 0)
      r = sd_bus_message_append_array(call, 'y', bytes.data(), bytes.size());
    if (r >= 0)
      r = sd_bus_message_append(call, "ii", -1, -2);
    if (r >= 0)
      r = sd_bus_call(fBus, call, 5000000, nullptr, &answer);
    const void* data = nullptr;
    size_t size = 0;
    if (r >= 0)
      r = sd_bus_message_read_array(answer, 'y', &data, &size);
    bool ok = r >= 0 && reply->Unflatten(static_cast<const char*>(data), static_cast<ssize_t>(size)) == B_OK;
    sd_bus_message_unref(answer);
    sd_bus_message_unref(call);
    return ok;
  }

  std::string Get(const char* property, const char* view)
  {
    BMessage reply;
    if (!Ask(B_GET_PROPERTY, property, view, &reply))
      return "";
    return reply.GetString("result", "");
  }

 private:
  sd_bus* fBus = nullptr;
};

void Report(benchmark::State& state, std::vector<double> ms)
{
  std::sort(ms.begin(), ms.end());
  if (ms.empty())
    return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
}

void BM_CalvoriaPickShowsPreset(benchmark::State& state)
{
  const char* pick = getenv("CLV_PICK");
  Scripting calvoria;
  if (pick == nullptr || calvoria.Get("Label", "done").empty()) {
    state.SkipWithError("run through bench/pick.sh: no calvoria-pick or no Calvoria running");
    return;
  }
  std::vector<double> ms;
  int round = 0;
  for (auto _ : state) {
    round++;
    std::string name = "Bench" + std::to_string(round);
    std::string day = std::to_string(1 + round % 28), month = std::to_string(1 + round % 12);
    auto start = Clock::now();
    pid_t pid = Spawn({pick, "--day=" + day, "--month=" + month, "--year=2031", "--name=" + name});
    // The label is set by the same panel rebuild that presets the fields.
    while (calvoria.Get("Label", "done") != "> " + name) {
    }
    auto shown = Clock::now();
    double elapsed = std::chrono::duration<double>(shown - start).count();
    state.SetIterationTime(elapsed);
    ms.push_back(elapsed * 1000);
    if (calvoria.Get("Text", "day") != (day.size() == 1 ? "0" + day : day))
      state.SkipWithError("the panel does not show the preset day");
    BMessage reply;
    calvoria.Ask(B_EXECUTE_PROPERTY, nullptr, "cancel", &reply);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  Report(state, ms);
}
BENCHMARK(BM_CalvoriaPickShowsPreset)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Waits on X events until a top-level window with that name is viewable.
bool WaitMapped(Display* display, const std::string& title)
{
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    Window window = 0;
    if (event.type == CreateNotify)
      XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
    if (event.type == MapNotify)
      window = event.xmap.window;
    if (event.type == PropertyNotify)
      window = event.xproperty.window;
    if (window == 0)
      continue;
    char* name = nullptr;
    bool same = XFetchName(display, window, &name) && name != nullptr && title == name;
    if (name != nullptr)
      XFree(name);
    XWindowAttributes attributes;
    if (same && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
      return true;
  }
}

// A window may go away between its event and our question about it.
int IgnoreXError(Display*, XErrorEvent*)
{
  return 0;
}

void BM_ZenityCalendarMaps(benchmark::State& state)
{
  XSetErrorHandler(IgnoreXError);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::vector<double> ms;
  int round = 0;
  for (auto _ : state) {
    std::string title = "BenchZenity" + std::to_string(++round);
    auto start = Clock::now();
    pid_t pid = Spawn({"zenity", "--calendar", "--title=" + title});
    if (pid < 0) {
      state.SkipWithError("zenity is not installed");
      break;
    }
    WaitMapped(display, title);
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(elapsed);
    ms.push_back(elapsed * 1000);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  Report(state, ms);
  XCloseDisplay(display);
}
BENCHMARK(BM_ZenityCalendarMaps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
