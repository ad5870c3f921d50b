#pragma once
// The main of a benchmark whose code traces on standard output: the figures go to the original
// stream, the traces to /dev/null.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

inline int RunBenchmarksWithoutTraces(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  int figures = dup(STDOUT_FILENO);
  std::ofstream out("/proc/self/fd/" + std::to_string(figures));
  if (figures < 0 || !out || freopen("/dev/null", "w", stdout) == nullptr)
    return 1;
  // Colours only for a terminal, as the library's own reporter does.
  benchmark::ConsoleReporter reporter(isatty(figures) ? benchmark::ConsoleReporter::OO_Defaults
                                                      : benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&out);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
