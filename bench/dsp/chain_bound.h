// The bound every figure is compared with: one section's recurrence over 4096 samples as a
// single dependent chain, with the state held in registers.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

namespace zarnek::bench {

inline constexpr std::size_t kChainSamples = 4096;

__attribute__((noinline)) inline void Chain(const double* c, double& d0, double& d1,
                                            const float* in, double* out, std::size_t n) {
  double s0 = d0, s1 = d1;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = in[i];
    const double y = c[0] * x + s0;
    s0 = (c[1] * x - c[3] * y) + s1;
    s1 = c[2] * x - c[4] * y;
    out[i] = y;
  }
  d0 = s0;
  d1 = s1;
}

// The bound's signal, coefficients and state; Run passes the signal through once.
class Bound {
 public:
  Bound() : in_(kChainSamples), out_(kChainSamples) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1, 1);
    for (float& v : in_) v = dist(rng);
  }
  void Run() {
    Chain(c_, d0_, d1_, in_.data(), out_.data(), kChainSamples);
    benchmark::DoNotOptimize(out_.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<float> in_;
  std::vector<double> out_;
  const double c_[5] = {0.0675, 0.135, 0.0675, -1.143, 0.4128};
  double d0_ = 0, d1_ = 0;
};

inline void BM_Bound(benchmark::State& state) {
  Bound bound;
  for (auto _ : state) bound.Run();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kChainSamples));
}

}  // namespace zarnek::bench
