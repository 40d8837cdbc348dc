// CrossMix for runs of two and four frames, for AVX2 code only (x86): the chain as straight
// code in 128-bit registers and the mix of all the run's frames at once in 256-bit registers
// (for four frames only when the run ends before the ring's last cell). Each value still goes
// through the same operations as in CrossMixFrame; only the lanes they run in differ.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "dsp/biquad/chain_pipeline.h"
#include "dsp/biquad/chain_pipeline_avx2.h"
#include "dsp/biquad/cross_mix.h"

namespace zarnek::biquad::kernel {

// The chain outputs of a run of N frames, kept in registers until the run's mix.
template <std::size_t N>
struct ChainOutputs {
  chain::Pair v[N];
  [[gnu::always_inline]] void operator()(chain::Pair y, chain::Pair, std::size_t t) { v[t] = y; }
};

using Floats2 = float __attribute__((vector_size(8)));
using Floats4 = float __attribute__((vector_size(16)));

template <typename V>
[[gnu::always_inline]] inline V LoadFloats(const float* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
[[gnu::always_inline]] inline void StoreFloats(float* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Four floats to doubles and back, each conversion one instruction, which the compiler does
// not find from the portable form.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline chain::Quad Widen(Floats4 f) {
  return chain::Quad(_mm256_cvtps_pd(__m128(f)));
}
[[gnu::always_inline]] __attribute__((target("avx2"))) inline Floats4 Narrow(chain::Quad q) {
  return Floats4(_mm256_cvtpd_ps(__m256d(q)));
}

// {a[0], a[1], b[0], b[1]}.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline chain::Quad JoinPairs(chain::Pair a,
                                                                                    chain::Pair b) {
  return __builtin_shufflevector(a, b, 0, 1, 2, 3);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline chain::Quad Broadcast(double v) {
  return chain::Quad{v, v, v, v};
}

// The ring cells of the N frames of a run, advanced as `sample` advances the position, with
// conditional moves rather than branches: where a run wraps shifts from call to call, in a
// pattern longer than branch prediction follows.
template <std::size_t N>
[[gnu::always_inline]] inline std::array<std::size_t, N> RunCells(const DelayRings& rings) {
  std::array<std::size_t, N> cells;
  std::size_t p = rings.position;
  for (std::size_t k = 0; k < N; ++k) {
    // p + 1, or 0 from the last cell on, as a mask: the compiler turns a choice into a branch.
    const std::size_t next = p + 1;
    p = next & (std::size_t{0} - std::size_t{next < rings.length});
    cells[k] = p;
  }
  return cells;
}

// out = cell + own * direct and cell = chain output * cross, each rounded to 32 bits, for
// the four values of two frames of both outputs: lanes {0, 1} are output 0's, {2, 3} output
// 1's. The two frames' cells differ, so both may be read before either is written.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void MixFrames(
    const ChainOutputs<2>& y, const float* in0, const float* in1, DelayRings& rings,
    const std::array<std::size_t, 2>& at, float* out0, float* out1, double directGain,
    double crossGain) {
  const chain::Quad direct = Broadcast(directGain), cross = Broadcast(crossGain);
  float* cells0 = rings.cells0;
  float* cells1 = rings.cells1;
  // Lanes {v0[0], v0[1], v1[0], v1[1]}: frame 0's chain outputs, then frame 1's.
  const Floats4 fed = Narrow(JoinPairs(y.v[0], y.v[1]) * cross);
  const Floats4 cells{cells0[at[0]], cells0[at[1]], cells1[at[0]], cells1[at[1]]};
  const Floats4 own =
      __builtin_shufflevector(LoadFloats<Floats2>(in0), LoadFloats<Floats2>(in1), 0, 1, 2, 3);
  const Floats4 out = Narrow(Widen(cells) + Widen(own) * direct);
  cells0[at[0]] = fed[0];
  cells1[at[0]] = fed[1];
  cells0[at[1]] = fed[2];
  cells1[at[1]] = fed[3];
  StoreFloats(out0, __builtin_shufflevector(out, out, 0, 1));
  StoreFloats(out1, __builtin_shufflevector(out, out, 2, 3));
}

// As for two frames, one output per register.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void MixFrames(
    const ChainOutputs<4>& y, const float* in0, const float* in1, float* cells0, float* cells1,
    float* out0, float* out1, double directGain, double crossGain) {
  const chain::Quad direct = Broadcast(directGain), cross = Broadcast(crossGain);
  const Floats4 fed01 = Narrow(JoinPairs(y.v[0], y.v[1]) * cross);
  const Floats4 fed23 = Narrow(JoinPairs(y.v[2], y.v[3]) * cross);
  const Floats4 mixed0 =
      Narrow(Widen(LoadFloats<Floats4>(cells0)) + Widen(LoadFloats<Floats4>(in0)) * direct);
  const Floats4 mixed1 =
      Narrow(Widen(LoadFloats<Floats4>(cells1)) + Widen(LoadFloats<Floats4>(in1)) * direct);
  StoreFloats(cells0, __builtin_shufflevector(fed01, fed23, 0, 2, 4, 6));
  StoreFloats(cells1, __builtin_shufflevector(fed01, fed23, 1, 3, 5, 7));
  StoreFloats(out0, mixed0);
  StoreFloats(out1, mixed1);
}

// CrossMix of exactly two frames, on a ring of two cells or more.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool CrossMixTwo(
    StereoChain& chain, DelayRings& rings, const float* in0, const float* in1, float* out0,
    float* out1, double directGain, double crossGain) {
  if (rings.length < 2) [[unlikely]]
    return CrossMixRun<2>(chain, rings, in0, in1, out0, out1, directGain, crossGain);
  const std::array<std::size_t, 2> at = RunCells<2>(rings);
  ChainOutputs<2> y;
  const bool finite =
      chain::PipelinePairs(chain, in1, in0, std::integral_constant<std::size_t, 2>{}, y);
  // Every input is read before any output is written, so the outputs may be the inputs.
  MixFrames(y, in0, in1, rings, at, out0, out1, directGain, crossGain);
  rings.position = at[1];
  return finite;
}

// CrossMix of exactly four frames. A run that reaches the ring's end goes frame by frame.
template <std::size_t N>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool CrossMixShort(
    StereoChain& chain, DelayRings& rings, const float* in0, const float* in1, float* out0,
    float* out1, double directGain, double crossGain) {
  if (!(rings.length > N && rings.position < rings.length - N))
    return CrossMix(chain, rings, in0, in1, out0, out1, N, directGain, crossGain);
  ChainOutputs<N> y;
  const bool finite =
      chain::PipelinePairs(chain, in1, in0, std::integral_constant<std::size_t, N>{}, y);
  float* cells0 = rings.cells0 + rings.position + 1;
  float* cells1 = rings.cells1 + rings.position + 1;
  // Every input is read before any output is written, so the outputs may be the inputs.
  MixFrames(y, in0, in1, cells0, cells1, out0, out1, directGain, crossGain);
  rings.position += N;
  return finite;
}

}  // namespace zarnek::biquad::kernel
