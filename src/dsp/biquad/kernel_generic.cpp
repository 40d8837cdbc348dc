/*
 * Gives the shared inline kernels ordinary function addresses and registers them as one portable
 * entry. Each wrapper passes its arguments straight through, so the arithmetic lives in the shared
 * headers and the state that moves between calls belongs to the caller. RegisterGeneric hands the
 * addresses to the registry, from which Select later copies them out.
 */
#include "dsp/biquad/chain_pipeline.h"
#include "dsp/biquad/cross_mix.h"
#include "dsp/biquad/delayed_mix.h"
#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"
#include "dsp/biquad/scaled_add.h"

namespace zarnek::biquad::kernel {
namespace {

registry::State processBlockGeneric(const registry::Coefficients& c, double d0, double d1,
                                    std::span<double> buffer) {
  // The state comes in by value, so the caller must store the returned pair to continue the
  // stream; an empty buffer gives d0 and d1 back unchanged.
  return StepByTwo(c, d0, d1, buffer);
}

// Portable vector code: where there are no vector registers the compiler splits the pairs.
void processStereoChainGeneric(StereoChain& chains, const float* in0, const float* in1, float* out0,
                               float* out1, std::size_t frames, double gain) {
  chain::RunPairs(chains, in0, in1, out0, out1, frames, gain);
}

void scaledAddGeneric(const float* x0, const float* x1, const float* e0, const float* e1,
                      float* out0, float* out1, std::size_t frames, double gain) {
  // With 6 frames, the first 4 go through the vector loop and the last 2 through the scalar one.
  ScaledAdd(x0, x1, e0, e1, out0, out1, frames, gain);
}

bool crossMixGeneric(StereoChain& chain, DelayRings& rings, const float* in0, const float* in1,
                     float* out0, float* out1, std::size_t frames, double directGain,
                     double crossGain) {
  return CrossMix(chain, rings, in0, in1, out0, out1, frames, directGain, crossGain);
}

bool delayedMixGeneric(StereoChain& chain, const DelayLines& lines, const float* in0,
                       const float* in1, float* out0, float* out1, std::size_t frames,
                       double directGain, double crossGain) {
  return DelayedMix(chain, lines, in0, in1, out0, out1, frames, directGain, crossGain);
}

// The run length is a template argument here, so the function type carries no frame count.
template <std::size_t N>
struct CrossMixRunGeneric {
  static bool Process(StereoChain& chain, DelayRings& rings, const float* in0, const float* in1,
                      float* out0, float* out1, double directGain, double crossGain) {
    return CrossMixRun<N>(chain, rings, in0, in1, out0, out1, directGain, crossGain);
  }
  static constexpr ProcessFixedCrossMixFn kProcess = &Process;
};

}  // namespace

void RegisterGeneric(registry::OpRegistry& r) {
  // Level and priority 0 make this the fallback: any ceiling from 0 up admits it, and a usable
  // entry of higher priority, such as "sse2" at 10, wins over it.
  r.Register("generic", registry::kPortable, 0, processBlockGeneric, processStereoChainGeneric,
             scaledAddGeneric, crossMixGeneric, delayedMixGeneric, FixedRuns<CrossMixRunGeneric>());
}

}  // namespace zarnek::biquad::kernel
