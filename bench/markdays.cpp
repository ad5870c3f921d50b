// Loading generated mark-day files of 1,000 to 100,000 lines, and the questions one month's
// rebuild of the month view asks: for each of 31 days IsEventDay, IsMarkDay and GetMarkText.
#include <Prefs.h>
#include <STMarkups.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "FiguresOnly.h"

namespace {

// A private home for the registry and its settings, removed at exit.
class BenchHome {
 public:
  BenchHome()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "markdays-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      abort();
    fRoot = pattern;
    setenv("HOME", fRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fRoot + "/.config").c_str(), 1);
    std::filesystem::create_directories(fRoot + "/people");
  }
  ~BenchHome() { std::filesystem::remove_all(fRoot); }
  const std::string& Root() const { return fRoot; }

 private:
  std::string fRoot;
};

BenchHome& Home()
{
  static BenchHome home;
  return home;
}

// A file of the given number of lines as people write them: mostly single-day lines of every
// kind of code over thirty years and every day, some yearly, some expansion lines, a few comments.
std::string MakeFile(int lines)
{
  std::string path = Home().Root() + "/people/MarkDays-" + std::to_string(lines);
  FILE* file = fopen(path.c_str(), "w");
  if (file == nullptr)
    abort();
  std::mt19937 random(lines);
  const char* codes[] = {"user", "enUS", "deDE", "frFR", "wfre", "evnt"};
  for (int i = 0; i < lines; i++) {
    int year = 1995 + static_cast<int>(random() % 30);
    int month = 1 + static_cast<int>(random() % 12);
    int day = 1 + static_cast<int>(random() % 28);
    int kind = static_cast<int>(random() % 20);
    if (kind == 0)
      fprintf(file, "; note %d\n", i);
    else if (kind == 1)
      fprintf(file, "[ED][Feast %d][deDE][%04d%02d%02d]\n", i, year, month, day);
    else if (kind < 5)
      fprintf(file, "[HD][ever/%02d/%02d][Yearly %d][%s]\n", month, day, i, codes[random() % 6]);
    else
      fprintf(file, "[HD][%04d/%02d/%02d][Day number %d][%s]\n", year, month, day, i, codes[random() % 6]);
  }
  fclose(file);
  return path;
}

STMarkups* Registry()
{
  Home();
  return STMarkups::getSTMarkups();
}

void BM_Load(benchmark::State& state)
{
  std::string path = MakeFile(static_cast<int>(state.range(0)));
  STMarkups* marks = Registry();
  for (auto _ : state) {
    state.PauseTiming();
    marks->ClearList();
    state.ResumeTiming();
    marks->LoadHolidays(path.c_str());
    marks->CheckHolidays();
  }
  state.counters["records"] = marks->CountMarkDays();
}

void BM_MonthQuestions(benchmark::State& state)
{
  std::string path = MakeFile(static_cast<int>(state.range(0)));
  STMarkups* marks = Registry();
  marks->ClearList();
  marks->LoadHolidays(path.c_str());
  marks->CheckHolidays();
  long marked = 0;
  long textBytes = 0;
  for (long day = 1; day <= 31; day++) {
    BString text;
    marks->GetMarkText(5, day, 2010, &text, false);
    textBytes += text.Length();
  }
  for (auto _ : state) {
    for (long day = 1; day <= 31; day++) {
      bool event = marks->IsEventDay(5, day, 2010);
      MarkDay* mark = marks->IsMarkDay(5, day, 2010);
      BString text;
      marks->GetMarkText(5, day, 2010, &text, false);
      marked += (event ? 1 : 0) + (mark != nullptr ? 1 : 0) + text.Length();
    }
    benchmark::DoNotOptimize(marked);
  }
  state.counters["records"] = marks->CountMarkDays();
  // How much the month's tool tips hold, to read the figures by.
  state.counters["text_bytes"] = static_cast<double>(textBytes);
}

}  // namespace

BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthQuestions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The registry traces on standard output.
int main(int argc, char** argv)
{
  return RunBenchmarksWithoutTraces(argc, argv);
}
