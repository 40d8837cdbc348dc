// The stereo chain as a skewed pipeline: at step t section 0 of both channels takes frame
// t, section 1 frame t-1 and section 2 frame t-2, so the six recurrences of a step do not
// wait on one another. The states stay in registers for the whole call, so short runs cost
// little more per frame than long ones; at either end a section that has no frame keeps
// its state. Each section still applies Step to the same values in the same order.
#pragma once

#include <cstddef>
#include <cstring>

#include "dsp/biquad/recurrence.h"
#include "dsp/biquad/stereo_chain.h"

namespace sondrel::biquad::chain {

using Pair = double __attribute__((vector_size(16)));

// Lanes `lane` and `lane + 1` of a field.
[[gnu::always_inline]] inline Pair loadPair(const StereoChain::Lanes& field, int lane) {
  Pair v;
  std::memcpy(&v, field.data() + lane, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void storePair(StereoChain::Lanes& field, int lane, Pair v) {
  std::memcpy(field.data() + lane, &v, sizeof v);
}

// Section i of both channels.
[[gnu::always_inline]] inline CoefficientsOf<Pair> pairCoefficients(const StereoChain& s, int i) {
  const int k = StereoChain::Lane(0, i);
  return {loadPair(s.B0, k), loadPair(s.B1, k), loadPair(s.B2, k), loadPair(s.A1, k),
          loadPair(s.A2, k)};
}

[[gnu::always_inline]] inline Pair frame(const float* in0, const float* in1, std::size_t t) {
  return Pair{double{in0[t]}, double{in1[t]}};
}

[[gnu::always_inline]] inline void storeScaled(Pair y, Pair gain, float* out0, float* out1,
                                               std::size_t t) {
  const Pair v = y * gain;
  out0[t] = static_cast<float>(v[0]);
  out1[t] = static_cast<float>(v[1]);
}

// The three sections of both channels, one pair per section, in registers for the length
// of one call: loaded once, stepped, and the states stored back once at the end.
class PairChain {
 public:
  [[gnu::always_inline]] explicit PairChain(StereoChain& s)
      : s_(s),
        c_{pairCoefficients(s, 0), pairCoefficients(s, 1), pairCoefficients(s, 2)},
        d0_{loadPair(s.d0, lane(0)), loadPair(s.d0, lane(1)), loadPair(s.d0, lane(2))},
        d1_{loadPair(s.d1, lane(0)), loadPair(s.d1, lane(1)), loadPair(s.d1, lane(2))} {}
  [[gnu::always_inline]] ~PairChain() {
    for (int i = 0; i < kChainSections; ++i) {
      storePair(s_.d0, lane(i), d0_[i]);
      storePair(s_.d1, lane(i), d1_[i]);
    }
  }
  PairChain(const PairChain&) = delete;
  PairChain& operator=(const PairChain&) = delete;

  // x through section I of both channels.
  template <int I>
  [[gnu::always_inline]] void StepSection(Pair& x) {
    Step(c_[I], d0_[I], d1_[I], x);
  }

  // As StereoChain::StatesFinite, from the registers.
  [[gnu::always_inline]] bool StatesFinite() const {
    Pair sum{};
    for (int i = 0; i < kChainSections; ++i) sum += (d0_[i] - d0_[i]) + (d1_[i] - d1_[i]);
    return sum[0] + sum[1] == 0;
  }

 private:
  static constexpr int lane(int section) { return StereoChain::Lane(0, section); }

  StereoChain& s_;
  CoefficientsOf<Pair> c_[kChainSections];
  Pair d0_[kChainSections];
  Pair d1_[kChainSections];
};

// Runs frames 0..n-1 through the chain in 128-bit registers, one pair per section, and
// hands each frame's cascade outputs to `emit(y, t)` in frame order. Frame t is read
// before the outputs of frames up to t - 1 are emitted, so `emit` may write over the
// inputs of the frames it is given. Returns whether every state word is finite at the end.
template <typename Emit>
[[gnu::always_inline]] inline bool PipelinePairs(StereoChain& s, const float* in0, const float* in1,
                                                 std::size_t n, Emit&& emit) {
  if (n == 0) return s.StatesFinite();
  PairChain chain(s);

  // a: section 0's output waiting for section 1; b: section 1's waiting for section 2.
  Pair a = frame(in0, in1, 0);
  chain.StepSection<0>(a);
  Pair b{};
  if (n >= 2) {
    b = a;
    chain.StepSection<1>(b);
    a = frame(in0, in1, 1);
    chain.StepSection<0>(a);
  }
  for (std::size_t t = 2; t < n; ++t) {
    Pair y = b;
    chain.StepSection<2>(y);
    b = a;
    chain.StepSection<1>(b);
    a = frame(in0, in1, t);
    chain.StepSection<0>(a);
    emit(y, t - 2);
  }
  if (n >= 2) {
    chain.StepSection<2>(b);
    emit(b, n - 2);
  }
  chain.StepSection<1>(a);
  chain.StepSection<2>(a);
  emit(a, n - 1);
  return chain.StatesFinite();
}

// 128-bit registers: one pair per section.
[[gnu::always_inline]] inline void RunPairs(StereoChain& s, const float* in0, const float* in1,
                                            float* out0, float* out1, std::size_t n, double gain) {
  const Pair g{gain, gain};
  PipelinePairs(s, in0, in1, n, [&](Pair y, std::size_t t) { storeScaled(y, g, out0, out1, t); });
}

}  // namespace sondrel::biquad::chain
