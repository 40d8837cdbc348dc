// Times a piece of work and the bound alternately in the same iterations, so that both see
// the same machine at the same moment, and reports both per frame with their ratio. Each
// iteration's two spans are read from the time-stamp counter; the medians and minimums over
// the iterations ignore the iterations another process interrupted.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "chain_bound.h"

namespace zarnek::bench {

// Time-stamp counter ticks where there is one, else nanoseconds.
inline std::uint64_t Ticks() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Per iteration: the bound over kChainSamples frames, then `work`, which covers `frames`
// frames. Counters: ticks per frame of each (median and minimum), their ratios, and the
// tick rate in GHz.
template <typename Work>
void PairWithBound(benchmark::State& state, std::size_t frames, Work&& work) {
  Bound chained;
  std::vector<double> bound, measured;
  bound.reserve(static_cast<std::size_t>(state.max_iterations));
  measured.reserve(static_cast<std::size_t>(state.max_iterations));
  const auto wallStart = std::chrono::steady_clock::now();
  const std::uint64_t tickStart = Ticks();
  for (auto _ : state) {
    const std::uint64_t t0 = Ticks();
    chained.Run();
    const std::uint64_t t1 = Ticks();
    work();
    benchmark::ClobberMemory();
    const std::uint64_t t2 = Ticks();
    bound.push_back(static_cast<double>(t1 - t0) / kChainSamples);
    measured.push_back(static_cast<double>(t2 - t1) / static_cast<double>(frames));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double boundMedian = Median(bound), measuredMedian = Median(measured);
  const double boundMin = *std::min_element(bound.begin(), bound.end());
  const double measuredMin = *std::min_element(measured.begin(), measured.end());
  state.counters["bound_tpf"] = boundMedian;
  state.counters["tpf"] = measuredMedian;
  state.counters["ratio_med"] = measuredMedian / boundMedian;
  state.counters["ratio_min"] = measuredMin / boundMin;
  state.counters["tick_GHz"] = static_cast<double>(Ticks() - tickStart) / seconds / 1e9;
}

}  // namespace zarnek::bench
