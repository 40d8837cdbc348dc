// One section over 4096 samples: the per-sample loop of Section::ProcessSample and each
// registered kernel, against one dependent chain of the recurrence as the bound.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "chain_bound.h"
#include "dsp/biquad/kernels.h"
#include "dsp/biquad/registry.h"
#include "dsp/biquad/section.h"
#include "ratio_reporter.h"

namespace {

using namespace zarnek::biquad;

constexpr std::size_t kSamples = 4096;
// The same five numbers as Bound's c_ in chain_bound.h, so the ratios compare equal arithmetic;
// change both together.
const Coefficients kCoefficients{0.0675, 0.135, 0.0675, -1.143, 0.4128};

// The fixed seed gives each benchmark the same input on every call.
std::vector<double> noise() {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> dist(-1, 1);
  std::vector<double> v(kSamples);
  for (double& x : v) x = dist(rng);
  return v;
}

// A loop of ProcessSample over a section copied into a local, the way a caller keeps its
// state in registers.
__attribute__((noinline)) void filterWithProcessSample(Section& section,
                                                       std::vector<double>& buffer) {
  Section s = section;
  for (double& x : buffer) x = s.ProcessSample(x);
  // Storing the state back lets the next pass continue from where this one ended.
  section = s;
}

void BM_ProcessSample(benchmark::State& state) {
  const std::vector<double> source = noise();
  std::vector<double> buffer = source;
  Section s;
  s.SetCoefficients(kCoefficients);
  for (auto _ : state) {
    filterWithProcessSample(s, buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    // Filtering is in place, so the input is restored for the next pass; this copy falls inside
    // the timed loop.
    buffer = source;
  }
  // RatioReporter derives ns per item from this rate and leaves a run without it out of its table.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}
BENCHMARK(BM_ProcessSample);
BENCHMARK(zarnek::bench::BM_Bound)->Name("BM_Bound");

void BM_Kernel(benchmark::State& state, const registry::OpEntry& entry) {
  const std::vector<double> source = noise();
  std::vector<double> buffer = source;
  const registry::Coefficients c{kCoefficients.b0, kCoefficients.b1, kCoefficients.b2,
                                 kCoefficients.a1, kCoefficients.a2};
  registry::State st;
  for (auto _ : state) {
    // The returned state feeds the next call, so the filter runs on across iterations as in
    // BM_ProcessSample.
    st = entry.processBlock(c, st.d0, st.d1, buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    buffer = source;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}

}  // namespace

int main(int argc, char** argv) {
  // The kernels must be registered before Entries() is read, and the benchmarks added before
  // RunWithRatios runs them.
  RegisterBuiltinKernels();
  static const std::vector<registry::OpEntry> entries = registry::Global().Entries();
  for (const registry::OpEntry& entry : entries) {
    benchmark::RegisterBenchmark(("BM_Kernel/" + entry.name).c_str(), BM_Kernel, entry);
  }
  // The name must match the one given to BM_Bound above; if no such run is found, the ratios print
  // as 0.000.
  return zarnek::bench::RunWithRatios(argc, argv, "BM_Bound");
}
