// Two channels, each through its own cascade of three sections: the filter chain the
// crossfeed runs per path, as one kernel so that the six recurrences overlap.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "dsp/biquad/recurrence.h"
#include "dsp/biquad/section.h"

namespace zarnek::biquad {

inline constexpr int kChainSections = 3;
inline constexpr int kChainLanes = 2 * kChainSections;

// The six sections field by field, so that a kernel loads the same field of several
// sections with one vector load. Lanes 0-1 hold section 1 of channels 0 and 1, lanes 2-3
// section 0 and lanes 4-5 section 2: the order the 256-bit pipeline shifts values in.
// Every field starts a cache line, so that no access to a field's lanes spans two lines:
// the states are stored by one short run and loaded by the next. Every pair of lanes
// starting at an even lane is then 16-byte aligned, so that 128-bit code can use the fields
// as memory operands directly.
struct alignas(64) StereoChain {
  using Lanes = std::array<double, kChainLanes>;
  alignas(64) Lanes b0{};
  alignas(64) Lanes b1{};
  alignas(64) Lanes b2{};
  alignas(64) Lanes a1{};
  alignas(64) Lanes a2{};
  alignas(64) Lanes d0{};
  alignas(64) Lanes d1{};

  static constexpr int Lane(int channel, int section) {
    return 2 * (section == 0 ? 1 : section == 1 ? 0 : 2) + channel;
  }

  Section Get(int channel, int section) const {
    const int k = Lane(channel, section);
    Section s;
    s.SetCoefficients({b0[k], b1[k], b2[k], a1[k], a2[k]});
    s.d0 = d0[k];
    s.d1 = d1[k];
    return s;
  }

  // Gives section `section` of both channels these coefficients; the states carry on.
  void SetCoefficients(int section, const Coefficients& c) {
    for (int channel = 0; channel < 2; ++channel) {
      const int k = Lane(channel, section);
      b0[k] = c.b0;
      b1[k] = c.b1;
      b2[k] = c.b2;
      a1[k] = c.a1;
      a2[k] = c.a2;
    }
  }

  // One sample through one section, exactly as Section::ProcessSample.
  double ProcessSample(int channel, int section, double x) {
    const int k = Lane(channel, section);
    Step(Coefficients{b0[k], b1[k], b2[k], a1[k], a2[k]}, d0[k], d1[k], x);
    return x;
  }

  void Reset() {
    d0.fill(0);
    d1.fill(0);
  }

  // As Section::FlushDenormals on every section.
  void FlushDenormals() {
    for (int k = 0; k < kChainLanes; ++k) {
      d0[k] = std::fabs(d0[k]) < kFlushThreshold ? 0.0 : d0[k];
      d1[k] = std::fabs(d1[k]) < kFlushThreshold ? 0.0 : d1[k];
    }
  }

  bool StatesFinite() const {
    // x - x is zero for every finite x and NaN otherwise; one comparison covers all words.
    // Summed as a tree rather than a chain: it runs after every sub-block, and a short
    // dependency chain keeps it from holding up the work that follows.
    using Pair = double __attribute__((vector_size(16)));
    Pair sum{};
    for (int k = 0; k < kChainLanes; k += 2) {
      Pair a, b;
      std::memcpy(&a, d0.data() + k, sizeof a);
      std::memcpy(&b, d1.data() + k, sizeof b);
      sum += (a - a) + (b - b);
    }
    return sum[0] + sum[1] == 0;
  }
};

// Filters in0 through channel 0's cascade and in1 through channel 1's; out_p[t] is channel
// p's cascade output at frame t times `gain`, rounded to 32 bits. The states advance
// exactly as that many ProcessSample calls, section after section. Outputs may be the
// inputs.
using ProcessStereoChainFn = void (*)(StereoChain& chain, const float* in0, const float* in1,
                                      float* out0, float* out1, std::size_t frames, double gain);

}  // namespace zarnek::biquad
