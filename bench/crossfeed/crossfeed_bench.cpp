// The crossfeed network at 48 kHz over 4096-frame blocks, frame by frame and through the
// block path, against one section's dependent recurrence chain as the bound.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "chain_bound.h"
#include "ratio_reporter.h"
#include "sondrel/crossfeed.h"

namespace {

using namespace sondrel;

constexpr std::size_t kFrames = 4096;
constexpr double kRate = 48000;
constexpr float kDirect = 0.9f, kCross = 0.5f;

std::vector<float> noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

BENCHMARK(bench::BM_Bound)->Name("BM_Bound");

void BM_FrameByFrame(benchmark::State& state) {
  const std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  auto network = crossfeed::newCrossfeed(false, kRate);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kFrames; ++i) {
      const crossfeed::Frame f = network->sample(left[i], right[i], kDirect, kCross);
      out0[i] = f.out0;
      out1[i] = f.out1;
    }
    benchmark::DoNotOptimize(out0.data());
    benchmark::DoNotOptimize(out1.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_FrameByFrame);

// Arguments: retained behaviour, 256-bit registers allowed, in place.
void BM_Block(benchmark::State& state) {
  const bool retained = state.range(0) != 0;
  std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  float* dest0 = state.range(2) != 0 ? left.data() : out0.data();
  float* dest1 = state.range(2) != 0 ? right.data() : out1.data();
  auto network = crossfeed::newCrossfeed(retained, kRate);
  network->allowWideRegisters(state.range(1) != 0);
  for (auto _ : state) {
    network->processBlock(left.data(), right.data(), dest0, dest1, kFrames, kDirect, kCross);
    benchmark::DoNotOptimize(dest0);
    benchmark::DoNotOptimize(dest1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_Block)
    ->ArgNames({"retained", "wide", "inplace"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 0, 0});

// The bound and the block path timed alternately in the same iterations, so that both
// see the same machine: the "ratio" counter is block time over bound time.
void BM_BlockPairedWithBound(benchmark::State& state) {
  const std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  std::vector<double> chained(kFrames);
  const double c[5] = {0.0675, 0.135, 0.0675, -1.143, 0.4128};
  double d0 = 0, d1 = 0;
  auto network = crossfeed::newCrossfeed(false, kRate);
  double boundTime = 0, blockTime = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    bench::chain(c, d0, d1, left.data(), chained.data(), kFrames);
    benchmark::DoNotOptimize(chained.data());
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    network->processBlock(left.data(), right.data(), out0.data(), out1.data(), kFrames, kDirect,
                          kCross);
    benchmark::DoNotOptimize(out0.data());
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    boundTime += std::chrono::duration<double>(t1 - t0).count();
    blockTime += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = blockTime / boundTime;
}
BENCHMARK(BM_BlockPairedWithBound);

// The block path called with short sub-blocks, as sample-accurate automation splits them.
void BM_BlockSplit(benchmark::State& state) {
  const std::size_t split = static_cast<std::size_t>(state.range(0));
  std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  auto network = crossfeed::newCrossfeed(false, kRate);
  for (auto _ : state) {
    for (std::size_t at = 0; at < kFrames; at += split) {
      network->processBlock(&left[at], &right[at], &out0[at], &out1[at], split, kDirect, kCross);
      network->recover();
    }
    benchmark::DoNotOptimize(out0.data());
    benchmark::DoNotOptimize(out1.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_BlockSplit)->ArgName("frames")->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Arg(256);

// One second of signal, then ten seconds of zeros, in 4096-frame blocks; each iteration
// starts from a fresh network so every run includes the whole decay.
template <bool Block>
void silentTail(benchmark::State& state) {
  const std::size_t signal = static_cast<std::size_t>(kRate);
  const std::size_t total = signal + 10 * static_cast<std::size_t>(kRate);
  std::vector<float> left = noise(total, 4), right = noise(total, 5);
  std::fill(left.begin() + signal, left.end(), 0.0f);
  std::fill(right.begin() + signal, right.end(), 0.0f);
  std::vector<float> out0(kFrames), out1(kFrames);
  for (auto _ : state) {
    state.PauseTiming();
    auto network = crossfeed::newCrossfeed(false, kRate);
    state.ResumeTiming();
    for (std::size_t at = 0; at < total; at += kFrames) {
      const std::size_t n = std::min(kFrames, total - at);
      if constexpr (Block) {
        network->processBlock(&left[at], &right[at], out0.data(), out1.data(), n, kDirect, kCross);
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          const crossfeed::Frame f = network->sample(left[at + i], right[at + i], kDirect, kCross);
          out0[i] = f.out0;
          out1[i] = f.out1;
        }
      }
      benchmark::DoNotOptimize(out0.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * total));
}

void BM_BlockSilentTail(benchmark::State& state) { silentTail<true>(state); }
BENCHMARK(BM_BlockSilentTail)->Unit(benchmark::kMillisecond);

void BM_FrameByFrameSilentTail(benchmark::State& state) { silentTail<false>(state); }
BENCHMARK(BM_FrameByFrameSilentTail)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return sondrel::bench::RunWithRatios(argc, argv, "BM_Bound"); }
