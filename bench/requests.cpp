// Date requests served with three months shown: the program on the headless display, each
// request for a date about forty days after the one before (so every request moves the months),
// sent to the application as a client's would be, and waited for until the window has handled
// and drawn it. The CPU column is the whole process's CPU time per request: the application's
// hand-over, the window's work and its redraw.
#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "CLV_Application.h"
#include "Prefs.h"

namespace {

class BenchHome {
 public:
  BenchHome()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "requests-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      abort();
    fRoot = pattern;
    setenv("HOME", fRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fRoot + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (fRoot + "/.local/share").c_str(), 1);
    setenv("PLATFORM_DISPLAY", "headless", 1);
    // Alone: no other program can take the requests or the name.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::filesystem::create_directories(fRoot + "/people");
  }
  ~BenchHome() { std::filesystem::remove_all(fRoot); }

 private:
  std::string fRoot;
};

// Waits until the looper has handled everything sent to it before: a message it drops is
// answered with B_NO_REPLY once it is done with.
void Drain(BMessenger target)
{
  BMessage ping(B_MOUSE_MOVED);
  BMessage reply;
  target.SendMessage(&ping, &reply);
}

void BM_RequestThreeMonths(benchmark::State& state)
{
  BenchHome home;
  Prefs* prefs = Prefs::getSTPrefs();
  prefs->show_expand = true;
  prefs->triple_preview = true;
  prefs->Save();
  prefs->SaveWin();
  prefs->DeleteMe();

  std::promise<CLV_Application*> made;
  std::thread appThread([&made] {
    CLV_Application* app = new CLV_Application();
    made.set_value(app);
    app->Run();
  });
  CLV_Application* app = made.get_future().get();
  BMessenger appMessenger(app);
  BMessenger window(app->WindowAt(0));
  Drain(appMessenger);
  Drain(window);

  time_t preset = time(nullptr);
  for (auto _ : state) {
    preset += 40 * 86400;
    BMessage request('_EST');
    request.AddBool("_ask", true);
    request.AddInt64("_presetTime", preset);
    appMessenger.SendMessage(&request);
    Drain(appMessenger);
    Drain(window);
  }
  app->PostMessage(B_QUIT_REQUESTED);
  appThread.join();
  delete app;
}

}  // namespace

BENCHMARK(BM_RequestThreeMonths)
    ->Iterations(1000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // The programs' traces go nowhere; the figures to standard error.
  if (freopen("/dev/null", "w", stdout) == nullptr)
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
