// The one-pass mix on delay lines in 256-bit registers, for AVX2 code only (x86): two frames'
// cells, inputs and outputs in one register each. Each value still goes through the same
// operations as in DelayedMixFrames; only the lanes they run in differ.
#pragma once

#include <immintrin.h>

#include <cstddef>

#include "dsp/biquad/chain_pipeline.h"
#include "dsp/biquad/chain_pipeline_avx2.h"
#include "dsp/biquad/cross_mix_avx2.h"
#include "dsp/biquad/delayed_mix.h"

namespace zarnek::biquad::kernel {

// Two frames at once read both their cells before either writes one, so the line must be
// at least two cells long; a line of one cell goes frame by frame.
class DelayedMixQuads {
 public:
  [[gnu::always_inline]] __attribute__((target("avx2")))
  DelayedMixQuads(const DelayLines& lines, float* out0, float* out1, double directGain,
                  double crossGain)
      : frames_(lines, out0, out1, directGain, crossGain),
        cells_(lines.cells),
        ahead_(2 * lines.length),
        out0_(out0),
        out1_(out1),
        direct_(Broadcast(directGain)),
        cross_(Broadcast(crossGain)) {}
  DelayedMixQuads(const DelayedMixQuads&) = delete;
  DelayedMixQuads& operator=(const DelayedMixQuads&) = delete;

  [[gnu::always_inline]] __attribute__((target("avx2"))) void One(chain::Pair v, chain::Pair x,
                                                                  std::size_t t) {
    frames_.One(v, x, t);
  }
  [[gnu::always_inline]] __attribute__((target("avx2"))) void Two(chain::Pair v0, chain::Pair x0,
                                                                  chain::Pair v1, chain::Pair x1,
                                                                  std::size_t t) {
    float* cell = cells_ + 2 * t;
    // Lanes {output 0, output 1} of frame t, then of frame t + 1.
    const chain::Quad delayed = Widen(LoadFloats<Floats4>(cell));
    const chain::Quad x = JoinPairs(x0, x1);
    const chain::Quad own = __builtin_shufflevector(x, x, 1, 0, 3, 2);
    const Floats4 y = Narrow(delayed + own * direct_);
    StoreFloats(cell + ahead_, Narrow(JoinPairs(v0, v1) * cross_));
    StoreFloats(out0_ + t, __builtin_shufflevector(y, y, 0, 2));
    StoreFloats(out1_ + t, __builtin_shufflevector(y, y, 1, 3));
  }

 private:
  DelayedMixFrames frames_;
  float* cells_;
  const std::size_t ahead_;
  float* out0_;
  float* out1_;
  const chain::Quad direct_;
  const chain::Quad cross_;
};

}  // namespace zarnek::biquad::kernel
