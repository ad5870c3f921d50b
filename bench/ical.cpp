// Appointments from calendar files: 10,000 events in a calendar folder as vdirsyncer writes it
// (one file each), a tenth of them recurring (weekly, monthly and yearly rules without an end),
// spread over three years and expanded for the shown year and its neighbours; and the reload
// after one file of the folder changed, as the watcher names it. Goals: the first under
// 100 ms, the second under 20 ms. The full reload ("Reload MarkDays") is measured beside them.
#include <ICalSources.h>
#include <Prefs.h>
#include <STMarkups.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "FiguresOnly.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kShownYear = 2025;

class BenchHome {
 public:
  BenchHome()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "ical-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      abort();
    fRoot = pattern;
    setenv("HOME", fRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fRoot + "/.config").c_str(), 1);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    std::filesystem::create_directories(fRoot + "/people");
    std::filesystem::create_directories(fRoot + "/.config/Calvoria");
    std::filesystem::create_directories(Folder());
    std::ofstream(fRoot + "/.config/Calvoria/calendars") << Folder() << "\n";
    std::mt19937 random(21);
    for (int i = 0; i < kEvents; i++) WriteEvent(i, random, "Appointment");
  }
  ~BenchHome() { std::filesystem::remove_all(fRoot); }

  std::string Folder() const { return fRoot + "/calendars/personal"; }
  std::string EventPath(int i) const { return Folder() + "/event-" + std::to_string(i) + ".ics"; }

  void WriteEvent(int i, std::mt19937& random, const char* summary) const
  {
    int year = kShownYear - 1 + static_cast<int>(random() % 3);
    int month = 1 + static_cast<int>(random() % 12);
    int day = 1 + static_cast<int>(random() % 28);
    int hour = 7 + static_cast<int>(random() % 12);
    char start[64];
    snprintf(start, sizeof(start), "%04d%02d%02dT%02d%02d00", year, month, day, hour, (i % 4) * 15);
    std::ofstream out(EventPath(i));
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Calvoria bench//EN\r\nBEGIN:VEVENT\r\nUID:event-" << i
        << "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;TZID=Europe/Berlin:" << start
        << "\r\nDURATION:PT1H\r\nSUMMARY:" << summary << " " << i << "\r\n";
    if (i % 10 == 0) {
      const char* rules[] = {"FREQ=WEEKLY", "FREQ=MONTHLY", "FREQ=YEARLY"};
      out << "RRULE:" << rules[(i / 10) % 3] << "\r\n";
    }
    out << "END:VEVENT\r\nEND:VCALENDAR\r\n";
  }

 private:
  std::string fRoot;
};

BenchHome& Home()
{
  static BenchHome home;
  return home;
}

STMarkups* Registry()
{
  Home();
  return STMarkups::getSTMarkups();
}

void BM_LoadAndExpand(benchmark::State& state)
{
  STMarkups* marks = Registry();
  int32 records = 0;
  int32 series = 0;
  for (auto _ : state) {
    state.PauseTiming();
    marks->ClearList();
    auto sources =
        std::make_unique<ICalSources>(state.range(0) > 0 ? state.range(0) : ICalSources::DefaultWorkers());
    state.ResumeTiming();
    sources->Refresh();
    records = sources->AddRecords(marks, kShownYear);
    marks->CheckHolidays();
    state.PauseTiming();
    series = sources->CountSeries();
    sources.reset();
    state.ResumeTiming();
  }
  state.counters["records"] = records;
  state.counters["series"] = series;
}

// A registry holding the records of every file, and the sources that made them.
void LoadAll(STMarkups* marks, ICalSources* sources)
{
  marks->ClearList();
  sources->Refresh();
  sources->AddRecords(marks, kShownYear);
  marks->CheckHolidays();
}

// Changes one file of a loaded folder, then reloads as the given step does.
template <typename Reload>
void ReloadAfterOneChange(benchmark::State& state, Reload reload)
{
  STMarkups* marks = Registry();
  ICalSources sources;
  LoadAll(marks, &sources);
  std::mt19937 random(7);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Home().WriteEvent(4242, random, round++ % 2 == 0 ? "Changed" : "Changed again");
    state.ResumeTiming();
    reload(marks, &sources);
  }
  state.counters["records"] = marks->CountMarkDays();
}

// What the window does with a change the watcher named.
void BM_ReloadAfterOneFileChanged(benchmark::State& state)
{
  ReloadAfterOneChange(state, [](STMarkups* marks, ICalSources* sources) {
    sources->RefreshFiles({Home().EventPath(4242)}, marks, kShownYear);
    marks->CheckHolidays();
  });
}

void BM_FullReloadAfterOneFileChanged(benchmark::State& state)
{
  ReloadAfterOneChange(state, LoadAll);
}

}  // namespace

// The argument is the number of threads that read and expand (0: the program's own choice).
BENCHMARK(BM_LoadAndExpand)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1)->Arg(8);
BENCHMARK(BM_ReloadAfterOneFileChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReloadAfterOneFileChanged)->Unit(benchmark::kMillisecond);

// The registry traces on standard output.
int main(int argc, char** argv)
{
  return RunBenchmarksWithoutTraces(argc, argv);
}
