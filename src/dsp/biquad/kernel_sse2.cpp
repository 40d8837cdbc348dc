// The single-section recurrence is serial, so this kernel is scalar double arithmetic like
// the others; on x86-64 the compiler emits it with SSE2 instructions, which every such
// processor has. The stereo chain runs both channels in the two lanes of a 128-bit register.
#include "dsp/biquad/chain_pipeline.h"
#include "dsp/biquad/cross_mix.h"
#include "dsp/biquad/delayed_mix.h"
#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"
#include "dsp/biquad/scaled_add.h"

namespace zarnek::biquad::kernel {
namespace {

registry::State processBlockSSE2(const registry::Coefficients& c, double d0, double d1,
                                 std::span<double> buffer) {
  return StepByTwo(c, d0, d1, buffer);
}

void processStereoChainSSE2(StereoChain& chains, const float* in0, const float* in1, float* out0,
                            float* out1, std::size_t frames, double gain) {
  chain::RunPairs(chains, in0, in1, out0, out1, frames, gain);
}

void scaledAddSSE2(const float* x0, const float* x1, const float* e0, const float* e1, float* out0,
                   float* out1, std::size_t frames, double gain) {
  ScaledAdd(x0, x1, e0, e1, out0, out1, frames, gain);
}

// A run of one frame with the length known: straight code in the caller-saved registers.
[[gnu::noinline]] bool crossMixOneSSE2(StereoChain& chain, DelayRings& rings, const float* in0,
                                       const float* in1, float* out0, float* out1,
                                       double directGain, double crossGain) {
  return CrossMix(chain, rings, in0, in1, out0, out1, 1, directGain, crossGain);
}

bool crossMixSSE2(StereoChain& chain, DelayRings& rings, const float* in0, const float* in1,
                  float* out0, float* out1, std::size_t frames, double directGain,
                  double crossGain) {
  if (frames == 1)
    return crossMixOneSSE2(chain, rings, in0, in1, out0, out1, directGain, crossGain);
  return CrossMix(chain, rings, in0, in1, out0, out1, frames, directGain, crossGain);
}

bool delayedMixSSE2(StereoChain& chain, const DelayLines& lines, const float* in0, const float* in1,
                    float* out0, float* out1, std::size_t frames, double directGain,
                    double crossGain) {
  return DelayedMix(chain, lines, in0, in1, out0, out1, frames, directGain, crossGain);
}

template <std::size_t N>
struct CrossMixRunSSE2 {
  static bool Process(StereoChain& chain, DelayRings& rings, const float* in0, const float* in1,
                      float* out0, float* out1, double directGain, double crossGain) {
    return CrossMixRun<N>(chain, rings, in0, in1, out0, out1, directGain, crossGain);
  }
  static constexpr ProcessFixedCrossMixFn kProcess = &Process;
};

}  // namespace

void RegisterSSE2(registry::OpRegistry& r) {
  r.Register("sse2", registry::kSSE2, 10, processBlockSSE2, processStereoChainSSE2, scaledAddSSE2,
             crossMixSSE2, delayedMixSSE2, FixedRuns<CrossMixRunSSE2>());
}

}  // namespace zarnek::biquad::kernel
