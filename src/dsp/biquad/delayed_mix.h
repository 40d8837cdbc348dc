// The crossfeed's whole signal path in one pass for long runs: as the cross mix, but with
// each delay laid out as a line, so that a frame reads the value written `length` frames
// before it at a fixed distance, with no ring to wrap. The caller unrolls its ring into the
// line's first cells before a run and takes the last ones back after it.
#pragma once

#include <cstddef>

#include "dsp/biquad/chain_pipeline.h"
#include "dsp/biquad/stereo_chain.h"

namespace zarnek::biquad {

// The delays of both outputs as one line of at least length + frames cells, each cell a
// pair: output 0's value, then output 1's. Cells [0, length) hold the values the first
// frames of a run read.
struct DelayLines {
  float* cells;
  std::size_t length;  // at least 1
};

// Per frame t, with channel 0 of the chain filtering in1 and channel 1 filtering in0:
// out_p[t] = cell t's value p + in_p[t] * directGain in 64 bits rounded to 32; then value p
// of cell t + length receives the chain output of channel p times crossGain, rounded to 32
// bits. The same numbers as ProcessCrossMixFn on the ring the line unrolls. Outputs may be
// the inputs. Returns StereoChain::StatesFinite of the chain afterwards.
using ProcessDelayedMixFn = bool (*)(StereoChain& chain, const DelayLines& lines, const float* in0,
                                     const float* in1, float* out0, float* out1, std::size_t frames,
                                     double directGain, double crossGain);

namespace kernel {

// The two floats at p, widened.
[[gnu::always_inline]] inline chain::Pair LoadCell(const float* p) {
#if defined(__SSE2__)
  return chain::Pair(
      _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))));
#else
  return chain::Pair{double{p[0]}, double{p[1]}};
#endif
}

// v rounded to two floats at p.
[[gnu::always_inline]] inline void StoreCell(float* p, chain::Pair v) {
#if defined(__SSE2__)
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(__m128d(v))));
#else
  p[0] = static_cast<float>(v[0]);
  p[1] = static_cast<float>(v[1]);
#endif
}

// Both outputs of frames t and t + 1, each pair {output 0, output 1} rounded to 32 bits.
[[gnu::always_inline]] inline void StoreOutputs(chain::Pair y0, chain::Pair y1, float* out0,
                                                float* out1) {
#if defined(__SSE2__)
  const __m128 both = _mm_unpacklo_ps(_mm_cvtpd_ps(__m128d(y0)), _mm_cvtpd_ps(__m128d(y1)));
  _mm_storel_pi(reinterpret_cast<__m64*>(out0), both);
  _mm_storeh_pi(reinterpret_cast<__m64*>(out1), both);
#else
  chain::StoreRounded(y0, out0[0], out1[0]);
  chain::StoreRounded(y1, out0[1], out1[1]);
#endif
}

// The mix of the frames a pipeline hands over, one or two at a time, given their chain
// outputs and the chain's input pairs {in1[t], in0[t]}.
class DelayedMixFrames {
 public:
  [[gnu::always_inline]] DelayedMixFrames(const DelayLines& lines, float* out0, float* out1,
                                          double directGain, double crossGain)
      : cells_(lines.cells),
        ahead_(2 * lines.length),
        out0_(out0),
        out1_(out1),
        direct_{directGain, directGain},
        cross_{crossGain, crossGain} {}
  DelayedMixFrames(const DelayedMixFrames&) = delete;
  DelayedMixFrames& operator=(const DelayedMixFrames&) = delete;

  [[gnu::always_inline]] void One(chain::Pair v, chain::Pair x, std::size_t t) {
    const chain::Pair y = mix(v, x, t);
    chain::StoreRounded(y, out0_[t], out1_[t]);
  }
  // Frame t's cell is written before frame t + 1's is read, which it is when the length is 1.
  [[gnu::always_inline]] void Two(chain::Pair v0, chain::Pair x0, chain::Pair v1, chain::Pair x1,
                                  std::size_t t) {
    const chain::Pair y0 = mix(v0, x0, t);
    const chain::Pair y1 = mix(v1, x1, t + 1);
    StoreOutputs(y0, y1, out0_ + t, out1_ + t);
  }

 private:
  [[gnu::always_inline]] chain::Pair mix(chain::Pair v, chain::Pair x, std::size_t t) {
    // Each output's own input, as loaded for the opposite chain: no second read.
    const chain::Pair own = __builtin_shufflevector(x, x, 1, 0);
    const chain::Pair y = LoadCell(cells_ + 2 * t) + own * direct_;
    StoreCell(cells_ + 2 * t + ahead_, v * cross_);
    return y;
  }

  float* cells_;
  const std::size_t ahead_;
  float* out0_;
  float* out1_;
  const chain::Pair direct_;
  const chain::Pair cross_;
};

// The chain in 128-bit registers, each pair of frames mixed as soon as its chain outputs are
// there.
[[gnu::always_inline]] inline bool DelayedMix(StereoChain& chain, const DelayLines& lines,
                                              const float* in0, const float* in1, float* out0,
                                              float* out1, std::size_t frames, double directGain,
                                              double crossGain) {
  DelayedMixFrames mix(lines, out0, out1, directGain, crossGain);
  return chain::PipelinePairsInTwos(chain, in1, in0, frames, mix);
}

}  // namespace kernel
}  // namespace zarnek::biquad
