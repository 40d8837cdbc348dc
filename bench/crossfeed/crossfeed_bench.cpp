// The crossfeed network at 48 kHz over 4096-frame blocks, frame by frame and through the
// block path, against one section's dependent recurrence chain as the bound: the bound's
// own benchmark in the same run, and the paired benchmarks that time both in every
// iteration.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "chain_bound.h"
#include "dsp/biquad/kernels.h"
#include "paired_bound.h"
#include "ratio_reporter.h"
#include "sondrel/crossfeed.h"

namespace {

using namespace zarnek;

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
  auto network = sondrel::crossfeed::NewCrossfeed(false, kRate);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kFrames; ++i) {
      const sondrel::crossfeed::Frame f = network->Sample(left[i], right[i], kDirect, kCross);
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
  auto network = sondrel::crossfeed::NewCrossfeed(retained, kRate);
  network->AllowWideRegisters(state.range(1) != 0);
  for (auto _ : state) {
    network->ProcessBlock(left.data(), right.data(), dest0, dest1, kFrames, kDirect, kCross);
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

// The block path and the bound alternately in the same iterations: the counters give both
// per frame in time-stamp ticks and their ratio, median and best. Argument: 256-bit
// registers allowed.
void BM_BlockPaired(benchmark::State& state) {
  const std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  auto network = sondrel::crossfeed::NewCrossfeed(false, kRate);
  network->AllowWideRegisters(state.range(0) != 0);
  bench::PairWithBound(state, kFrames, [&] {
    network->ProcessBlock(left.data(), right.data(), out0.data(), out1.data(), kFrames, kDirect,
                          kCross);
    benchmark::DoNotOptimize(out0.data());
  });
}
BENCHMARK(BM_BlockPaired)->ArgName("wide")->Arg(1)->Arg(0);

// The stereo-chain kernel alone over the block path's chunks: the filters without the delay
// and the mix, beside which the one-pass block figures show what mixing adds. Argument:
// 256-bit registers allowed.
void BM_ChainPaired(benchmark::State& state) {
  const std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  biquad::RegisterBuiltinKernels();
  const biquad::registry::OpEntry kernels = biquad::SelectKernels(
      state.range(0) != 0 ? biquad::registry::kAVX2 : biquad::registry::kSSE2);
  biquad::StereoChain chain;
  for (int i = 0; i < biquad::kChainSections; ++i) {
    chain.SetCoefficients(i, sondrel::crossfeed::NewShape(0, i, kRate));
  }
  bench::PairWithBound(state, kFrames, [&] {
    for (std::size_t at = 0; at < kFrames; at += sondrel::crossfeed::kMaxSubBlock) {
      kernels.processStereoChain(chain, &left[at], &right[at], &out0[at], &out1[at],
                                 sondrel::crossfeed::kMaxSubBlock, kCross);
    }
    benchmark::DoNotOptimize(out0.data());
  });
}
BENCHMARK(BM_ChainPaired)->ArgName("wide")->Arg(1)->Arg(0);

// Sub-blocks of the given length, as sample-accurate automation cuts them, each followed by
// the processor's recovery check, against the bound in the same iterations.
void BM_SplitPaired(benchmark::State& state) {
  const std::size_t split = static_cast<std::size_t>(state.range(0));
  const std::size_t frames = kFrames / split * split;
  const std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  auto network = sondrel::crossfeed::NewCrossfeed(false, kRate);
  bench::PairWithBound(state, frames, [&] {
    for (std::size_t at = 0; at < frames; at += split) {
      network->ProcessBlock(&left[at], &right[at], &out0[at], &out1[at], split, kDirect, kCross);
      network->Recover();
    }
    benchmark::DoNotOptimize(out0.data());
  });
}
BENCHMARK(BM_SplitPaired)
    ->ArgName("frames")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Arg(16)
    ->Arg(64);

// A Model change as the processor makes it on the audio thread, and, for comparison, copying
// three coefficient sets into both paths.
void BM_SelectModel(benchmark::State& state) {
  auto network = sondrel::crossfeed::NewCrossfeed(state.range(0) != 0, kRate);
  int model = 0;
  for (auto _ : state) {
    model = model == 2 ? 0 : model + 1;
    network->SelectModel(model, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SelectModel)->ArgName("retained")->Arg(0)->Arg(1);

void BM_CopyCoefficients(benchmark::State& state) {
  std::array<biquad::Coefficients, 3> designs[3];
  for (int m = 0; m < 3; ++m) {
    for (int i = 0; i < 3; ++i) designs[m][i] = sondrel::crossfeed::NewShape(m, i, kRate);
  }
  biquad::StereoChain chain;
  int model = 0;
  for (auto _ : state) {
    model = model == 2 ? 0 : model + 1;
    benchmark::DoNotOptimize(&designs);
    for (int i = 0; i < 3; ++i) chain.SetCoefficients(i, designs[model][i]);
    benchmark::DoNotOptimize(&chain);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyCoefficients);

// The block path called with short sub-blocks, as sample-accurate automation splits them.
void BM_BlockSplit(benchmark::State& state) {
  const std::size_t split = static_cast<std::size_t>(state.range(0));
  std::vector<float> left = noise(kFrames, 2), right = noise(kFrames, 3);
  std::vector<float> out0(kFrames), out1(kFrames);
  auto network = sondrel::crossfeed::NewCrossfeed(false, kRate);
  for (auto _ : state) {
    for (std::size_t at = 0; at < kFrames; at += split) {
      network->ProcessBlock(&left[at], &right[at], &out0[at], &out1[at], split, kDirect, kCross);
      network->Recover();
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
    auto network = sondrel::crossfeed::NewCrossfeed(false, kRate);
    state.ResumeTiming();
    for (std::size_t at = 0; at < total; at += kFrames) {
      const std::size_t n = std::min(kFrames, total - at);
      if constexpr (Block) {
        network->ProcessBlock(&left[at], &right[at], out0.data(), out1.data(), n, kDirect, kCross);
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          const sondrel::crossfeed::Frame f =
              network->Sample(left[at + i], right[at + i], kDirect, kCross);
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

int main(int argc, char** argv) { return zarnek::bench::RunWithRatios(argc, argv, "BM_Bound"); }
