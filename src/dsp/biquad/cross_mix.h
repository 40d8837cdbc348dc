// The crossfeed's whole signal path in one pass: each output is its own input scaled by a
// direct gain plus the opposite input through its chain, scaled by a cross gain and
// delayed by a ring of cells. For short runs, which do not repay filtering and mixing in
// separate passes.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "dsp/biquad/chain_pipeline.h"
#include "dsp/biquad/stereo_chain.h"

namespace zarnek::biquad {

// The delay rings of both outputs: cells [0, length) of each are in use, and `position` is
// the cell written last; a position at or beyond `length` restarts at cell 0.
struct DelayRings {
  float* cells0;
  float* cells1;
  std::size_t length;
  std::size_t position;
};

// Per frame t, with channel 0 of the chain filtering in1 and channel 1 filtering in0: the
// position advances (wrapping at the length); out_p[t] = cell_p + in_p[t] * directGain in
// 64 bits rounded to 32, where cell_p is what ring p holds at the position; then that
// cell receives the chain output of channel p times crossGain, rounded to 32 bits. Outputs
// may be the inputs. Returns StereoChain::StatesFinite of the chain afterwards, which costs
// next to nothing while the states are still in registers.
using ProcessCrossMixFn = bool (*)(StereoChain& chain, DelayRings& rings, const float* in0,
                                   const float* in1, float* out0, float* out1, std::size_t frames,
                                   double directGain, double crossGain);

// Runs of 1 to kFixedCrossMixRuns frames, each length with a kernel of its own: straight
// code with no branch on the length, for the sub-blocks automation cuts.
inline constexpr std::size_t kFixedCrossMixRuns = 4;
// As ProcessCrossMixFn over the kernel's own number of frames.
using ProcessFixedCrossMixFn = bool (*)(StereoChain& chain, DelayRings& rings, const float* in0,
                                        const float* in1, float* out0, float* out1,
                                        double directGain, double crossGain);
// Entry n - 1 runs n frames.
using FixedCrossMixFns = std::array<ProcessFixedCrossMixFn, kFixedCrossMixRuns>;

namespace kernel {

// One frame's mix, given the chain outputs of frame t and the chain's input pair
// {in1[t], in0[t]}.
class CrossMixFrame {
 public:
  [[gnu::always_inline]] CrossMixFrame(DelayRings& rings, float* out0, float* out1,
                                       double directGain, double crossGain)
      : rings_(rings),
        out0_(out0),
        out1_(out1),
        direct_{directGain, directGain},
        cross_{crossGain, crossGain},
        position_(rings.position) {}
  [[gnu::always_inline]] ~CrossMixFrame() { rings_.position = position_; }
  CrossMixFrame(const CrossMixFrame&) = delete;
  CrossMixFrame& operator=(const CrossMixFrame&) = delete;

  [[gnu::always_inline]] void operator()(chain::Pair v, chain::Pair x, std::size_t t) {
    if (++position_ >= rings_.length) position_ = 0;
    // Each output's own input, as loaded for the opposite chain: no second read.
    const chain::Pair own = __builtin_shufflevector(x, x, 1, 0);
    float& cell0 = rings_.cells0[position_];
    float& cell1 = rings_.cells1[position_];
    const chain::Pair y = chain::Pair{double{cell0}, double{cell1}} + own * direct_;
    chain::StoreRounded(v * cross_, cell0, cell1);
    chain::StoreRounded(y, out0_[t], out1_[t]);
  }

 private:
  DelayRings& rings_;
  float* out0_;
  float* out1_;
  const chain::Pair direct_;
  const chain::Pair cross_;
  std::size_t position_;
};

// The chain in 128-bit registers, the skewed pipeline of the chain kernels, each frame
// mixed as soon as its chain outputs are there.
[[gnu::always_inline]] inline bool CrossMix(StereoChain& chain, DelayRings& rings, const float* in0,
                                            const float* in1, float* out0, float* out1,
                                            std::size_t frames, double directGain,
                                            double crossGain) {
  CrossMixFrame mix(rings, out0, out1, directGain, crossGain);
  return chain::PipelinePairs(chain, in1, in0, frames, mix);
}

// CrossMix of exactly N frames, as straight code.
template <std::size_t N>
[[gnu::always_inline]] inline bool CrossMixRun(StereoChain& chain, DelayRings& rings,
                                               const float* in0, const float* in1, float* out0,
                                               float* out1, double directGain, double crossGain) {
  CrossMixFrame mix(rings, out0, out1, directGain, crossGain);
  return chain::PipelinePairs(chain, in1, in0, std::integral_constant<std::size_t, N>{}, mix);
}

// The table of each Run<N>'s kProcess for N = 1 .. kFixedCrossMixRuns, Run<N> naming the kernel
// for N frames of one build.
template <template <std::size_t> typename Run>
constexpr FixedCrossMixFns FixedRuns() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return FixedCrossMixFns{Run<I + 1>::kProcess...};
  }
  (std::make_index_sequence<kFixedCrossMixRuns>{});
}

}  // namespace kernel
}  // namespace zarnek::biquad
