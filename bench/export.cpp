// Exporting a whole year as the two-months-a-row page: twelve month pictures and the page, with
// a mark-day file of 10,000 lines. Runs in a private home; the file manager is a no-op stand-in.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "HtmlCalendar.h"
#include "KZLabel.h"
#include "Labels.h"
#include "Prefs.h"
#include "STMarkups.h"

namespace {

// 10,000 lines: dated days over a few years, yearly memos, and expansion lines of regions.
void WriteMarkDays(const std::string& path)
{
  std::ofstream out(path);
  std::mt19937 random(7);
  const char* codes[] = {"enUS", "deDE", "frFR", "user", "wfre"};
  for (int line = 0; line < 10000; line++) {
    int month = 1 + int(random() % 12), day = 1 + int(random() % 28);
    switch (line % 4) {
      case 0:
      case 1:
        out << "[HD][" << 2024 + int(random() % 4) << "/" << (month < 10 ? "0" : "") << month << "/"
            << (day < 10 ? "0" : "") << day << "][Day " << line << "][" << codes[random() % 5] << "]\n";
        break;
      case 2:
        out << "[HD][ever/" << (month < 10 ? "0" : "") << month << "/" << (day < 10 ? "0" : "") << day
            << "][Memo " << line << "][user]\n";
        break;
      default:
        out << "[ED][Feast " << line << "][enUS deDE][2026" << (month < 10 ? "0" : "") << month
            << (day < 10 ? "0" : "") << day << " 0000" << (month < 10 ? "0" : "") << month << "01]\n";
        break;
    }
  }
}

class PrivateHome {
 public:
  PrivateHome()
  {
    char pattern[] = "/tmp/clv-bench-XXXXXX";
    fRoot = mkdtemp(pattern);
    setenv("HOME", fRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fRoot + "/.config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", fRoot.c_str(), 1);
    std::filesystem::create_directories(fRoot + "/people");
    std::filesystem::create_directories(fRoot + "/bin");
    std::ofstream(fRoot + "/bin/xdg-open") << "#!/bin/sh\nexit 0\n";
    chmod((fRoot + "/bin/xdg-open").c_str(), 0755);
    setenv("PATH", (fRoot + "/bin:" + getenv("PATH")).c_str(), 1);
    WriteMarkDays(fRoot + "/people/MarkDays");
  }
  ~PrivateHome() { std::filesystem::remove_all(fRoot); }

 private:
  std::string fRoot;
};

void BM_ExportYearPage(benchmark::State& state)
{
  PrivateHome home;
  KZLabel::getKZLabel("Calvoria")->MirrorList(eLabel);
  Prefs::getSTPrefs()->HtmModus = kYearPage;
  STMarkups* registry = STMarkups::getSTMarkups();
  state.counters["records"] = registry->CountMarkDays();
  // The traces go to standard output; keep them out of the report.
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  for (auto _ : state) export_html_calendar(2026, 5);
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(null);
  close(saved);
  registry->DeleteMe();
  Prefs::getSTPrefs()->DeleteMe();
}
BENCHMARK(BM_ExportYearPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
