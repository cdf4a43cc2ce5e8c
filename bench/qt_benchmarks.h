// The main of a benchmark program that draws with Qt: the application of the
// given kind on the offscreen platform, unless the environment chose one.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace quorlan {

template <typename Application>
int runQtBenchmarks(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace quorlan
