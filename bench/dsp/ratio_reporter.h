// Console output plus, at the end, every benchmark's time per item, the fastest and the
// median of its repetitions, each as a ratio to the same figure of the bound benchmark of
// the same run, so figures stay comparable on a busy machine.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <string>
#include <utility>
#include <vector>

namespace zarnek::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  explicit RatioReporter(std::string bound)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular),
        bound_(std::move(bound)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto it = run.counters.find("items_per_second");
      if (it == run.counters.end() || it->second.value <= 0) continue;
      const double ns = 1e9 / it->second.value;
      bool seen = false;
      for (auto& [name, times] : perItem_) {
        if (name == run.run_name.str()) {
          times.push_back(ns);
          seen = true;
        }
      }
      if (!seen) perItem_.emplace_back(run.run_name.str(), std::vector<double>{ns});
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    Figures bound;
    for (const auto& [name, times] : perItem_) {
      if (name == bound_) bound = figures(times);
    }
    std::ostream& out = GetOutputStream();
    out << "\nns per item over the repetitions, and ratio to " << bound_ << ":\n"
        << std::left << std::setw(48) << "" << std::right << std::setw(10) << "min" << std::setw(10)
        << "ratio" << std::setw(10) << "median" << std::setw(10) << "ratio"
        << "\n";
    for (const auto& [name, times] : perItem_) {
      const Figures f = figures(times);
      out << std::left << std::setw(48) << name << std::right << std::fixed << std::setprecision(3)
          << std::setw(10) << f.min << std::setw(10) << (bound.min > 0 ? f.min / bound.min : 0.0)
          << std::setw(10) << f.median << std::setw(10)
          << (bound.median > 0 ? f.median / bound.median : 0.0) << "\n";
    }
  }

 private:
  struct Figures {
    double min = 0;
    double median = 0;
  };
  static Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return {times.front(), n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2};
  }

  std::string bound_;
  std::vector<std::pair<std::string, std::vector<double>>> perItem_;
};

// Five repetitions unless the command line says otherwise.
inline int RunWithRatios(int argc, char** argv, const char* bound) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  args.insert(args.begin() + 1, repetitions.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(bound);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zarnek::bench
