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

// 128-bit registers: one pair per section.
[[gnu::always_inline]] inline void RunPairs(StereoChain& s, const float* in0, const float* in1,
                                            float* out0, float* out1, std::size_t n, double gain) {
  if (n == 0) return;
  const CoefficientsOf<Pair> c0 = pairCoefficients(s, 0), c1 = pairCoefficients(s, 1),
                             c2 = pairCoefficients(s, 2);
  const int k0 = StereoChain::Lane(0, 0), k1 = StereoChain::Lane(0, 1),
            k2 = StereoChain::Lane(0, 2);
  Pair s0d0 = loadPair(s.d0, k0), s0d1 = loadPair(s.d1, k0);
  Pair s1d0 = loadPair(s.d0, k1), s1d1 = loadPair(s.d1, k1);
  Pair s2d0 = loadPair(s.d0, k2), s2d1 = loadPair(s.d1, k2);
  const Pair g{gain, gain};

  // a: section 0's output waiting for section 1; b: section 1's waiting for section 2.
  Pair a = Step(c0, s0d0, s0d1, frame(in0, in1, 0));
  Pair b{};
  if (n >= 2) {
    b = Step(c1, s1d0, s1d1, a);
    a = Step(c0, s0d0, s0d1, frame(in0, in1, 1));
  }
  for (std::size_t t = 2; t < n; ++t) {
    const Pair y = Step(c2, s2d0, s2d1, b);
    b = Step(c1, s1d0, s1d1, a);
    a = Step(c0, s0d0, s0d1, frame(in0, in1, t));
    storeScaled(y, g, out0, out1, t - 2);
  }
  if (n >= 2) storeScaled(Step(c2, s2d0, s2d1, b), g, out0, out1, n - 2);
  b = Step(c1, s1d0, s1d1, a);
  storeScaled(Step(c2, s2d0, s2d1, b), g, out0, out1, n - 1);

  storePair(s.d0, k0, s0d0);
  storePair(s.d1, k0, s0d1);
  storePair(s.d0, k1, s1d0);
  storePair(s.d1, k1, s1d1);
  storePair(s.d0, k2, s2d0);
  storePair(s.d1, k2, s2d1);
}

}  // namespace sondrel::biquad::chain
