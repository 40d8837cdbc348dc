// Console output plus, at the end, every benchmark's time per item as a ratio to the
// bound benchmark of the same run, so figures stay comparable on a busy machine. Each
// figure is the fastest of the repetitions: interference from other work only slows down.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <string>
#include <utility>
#include <vector>

namespace sondrel::bench {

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
      for (auto& [name, best] : perItem_) {
        if (name == run.run_name.str()) {
          best = std::min(best, ns);
          seen = true;
        }
      }
      if (!seen) perItem_.emplace_back(run.run_name.str(), ns);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    double bound = 0;
    for (const auto& [name, ns] : perItem_) {
      if (name == bound_) bound = ns;
    }
    std::ostream& out = GetOutputStream();
    out << "\nns per item and ratio to " << bound_ << ":\n";
    for (const auto& [name, ns] : perItem_) {
      out << std::left << std::setw(48) << name << std::right << std::fixed << std::setprecision(3)
          << std::setw(10) << ns << std::setw(10) << (bound > 0 ? ns / bound : 0.0) << "\n";
    }
  }

 private:
  std::string bound_;
  std::vector<std::pair<std::string, double>> perItem_;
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

}  // namespace sondrel::bench
