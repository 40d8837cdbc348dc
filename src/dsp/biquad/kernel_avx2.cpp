/*
 * Builds the same set of filter, mix and crossfeed kernels twice, once with functions compiled for
 * AVX2 and once for the build's default target, and hands one complete set to the registry. The
 * AVX2 functions carry a per-function target attribute, so the rest of the code here can still run
 * on a CPU without those instructions. RegisterAVX2 asks selectAVX2 for a set, which checks the
 * supported level once; the kernels themselves do no such check. All filter state, ring positions
 * and delay cells belong to the caller and pass through each call.
 */
#include "dsp/biquad/chain_pipeline.h"
#include "dsp/biquad/cross_mix.h"
#include "dsp/biquad/delayed_mix.h"
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "dsp/biquad/chain_pipeline_avx2.h"
#include "dsp/biquad/cross_mix_avx2.h"
#include "dsp/biquad/delayed_mix_avx2.h"
#endif
#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"
#include "dsp/biquad/scaled_add.h"

namespace zarnek::biquad::kernel {
namespace {

// Four samples per iteration, then the remaining zero to three one at a time.
[[gnu::always_inline]] inline registry::State unrolledByFour(const registry::Coefficients& c,
                                                             double d0, double d1,
                                                             std::span<double> buffer) {
  const std::size_t n = buffer.size();
  double* x = buffer.data();
  // The bound is written i + 4 <= n because n - 4 would wrap round for a buffer of fewer than four
  // samples. With n = 10 the unrolled loop covers samples 0 to 7 and the tail 8 and 9; an empty
  // buffer returns the state it was given.
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // The four steps must stay in sample order, since each one starts from the d0 and d1 the step
    // before it left.
    Step(c, d0, d1, x[i]);
    Step(c, d0, d1, x[i + 1]);
    Step(c, d0, d1, x[i + 2]);
    Step(c, d0, d1, x[i + 3]);
  }
  for (; i < n; ++i) Step(c, d0, d1, x[i]);
  return {d0, d1};
}

// One build's functions, filled by position in selectAVX2, so a field moved here must move in both
// of its return statements.
struct Kernels {
  registry::ProcessBlockFn block;
  ProcessStereoChainFn chain;
  ScaledAddFn scaledAdd;
  ProcessCrossMixFn crossMix;
  ProcessDelayedMixFn delayedMix;
  FixedCrossMixFns fixedCrossMix;
};

#if defined(__x86_64__) || defined(__i386__)
// The shared loop is always inlined, so it takes on this function's target and is compiled here
// with AVX2 allowed.
__attribute__((target("avx2"))) registry::State processBlockAVX2Code(
    const registry::Coefficients& c, double d0, double d1, std::span<double> buffer) {
  return unrolledByFour(c, d0, d1, buffer);
}

__attribute__((target("avx2"))) void processStereoChainAVX2Code(StereoChain& chains,
                                                                const float* in0, const float* in1,
                                                                float* out0, float* out1,
                                                                std::size_t frames, double gain) {
  chain::RunQuads(chains, in0, in1, out0, out1, frames, gain);
}

// ScaledAdd with each conversion of four samples as one instruction, which the compiler
// does not find from the portable form.
__attribute__((target("avx2"))) void scaledAddAVX2Code(const float* x0, const float* x1,
                                                       const float* e0, const float* e1,
                                                       float* out0, float* out1, std::size_t frames,
                                                       double gain) {
  const __m256d g = _mm256_set1_pd(gain);
  std::size_t j = 0;
  // All four inputs of a block are loaded before either output is stored, so an output may be the
  // very array of an input. The loads and stores are the unaligned forms, so the pointers need no
  // 32-byte alignment.
  for (; j + 4 <= frames; j += 4) {
    const __m256d a0 = _mm256_cvtps_pd(_mm_loadu_ps(x0 + j));
    const __m256d a1 = _mm256_cvtps_pd(_mm_loadu_ps(x1 + j));
    const __m256d d0 = _mm256_cvtps_pd(_mm_loadu_ps(e0 + j));
    const __m256d d1 = _mm256_cvtps_pd(_mm_loadu_ps(e1 + j));
    _mm_storeu_ps(out0 + j, _mm256_cvtpd_ps(_mm256_add_pd(d0, _mm256_mul_pd(a0, g))));
    _mm_storeu_ps(out1 + j, _mm256_cvtpd_ps(_mm256_add_pd(d1, _mm256_mul_pd(a1, g))));
  }
  // Takes the zero to three frames left over: with frames = 11 the loop stops at j = 8 and this
  // call mixes the last three.
  ScaledAdd(x0 + j, x1 + j, e0 + j, e1 + j, out0 + j, out1 + j, frames - j, gain);
}

// Runs this short go through the 128-bit pipeline, in which no section's recurrence waits on
// another's. The 256-bit one holds sections 0 and 1 in one register, so each call costs a
// step more than its frames, which only a longer run amortises.
constexpr std::size_t kQuadCrossMixFrames = 8;

// Runs of a fixed length: straight code in the caller-saved registers; two and four frames,
// the shortest sub-blocks automation cuts after one, mix their frames at once.
template <std::size_t N>
struct CrossMixRunAVX2 {
  [[gnu::noinline]] __attribute__((target("avx2"))) static bool ProcessAVX2Code(
      StereoChain& chain, DelayRings& rings, const float* in0, const float* in1, float* out0,
      float* out1, double directGain, double crossGain) {
    // Two frames pick their cells one by one, so they may straddle the ring's end: from position 8
    // of 10 they use cells 9 and 0. Four frames need consecutive cells: from position 5 of 10 they
    // take 6 to 9 at once, while from position 6 they would need 7, 8, 9 and 0 and go frame by
    // frame.
    if constexpr (N == 2) {
      return CrossMixTwo(chain, rings, in0, in1, out0, out1, directGain, crossGain);
    } else if constexpr (N == 4) {
      return CrossMixShort<N>(chain, rings, in0, in1, out0, out1, directGain, crossGain);
    } else {
      return CrossMixRun<N>(chain, rings, in0, in1, out0, out1, directGain, crossGain);
    }
  }
  // FixedRuns reads this member by name to fill the table, so both run templates must offer it.
  static constexpr ProcessFixedCrossMixFn kProcess = &ProcessAVX2Code;
};

[[gnu::noinline]] __attribute__((target("avx2"))) bool crossMixPairsAVX2Code(
    StereoChain& chain, DelayRings& rings, const float* in0, const float* in1, float* out0,
    float* out1, std::size_t frames, double directGain, double crossGain) {
  return CrossMix(chain, rings, in0, in1, out0, out1, frames, directGain, crossGain);
}

[[gnu::noinline]] __attribute__((target("avx2"))) bool crossMixQuadsAVX2Code(
    StereoChain& chain, DelayRings& rings, const float* in0, const float* in1, float* out0,
    float* out1, std::size_t frames, double directGain, double crossGain) {
  // The mix keeps its own copy of the ring position and writes it back in its destructor, so
  // rings.position is out of date until this function returns.
  CrossMixFrame mix(rings, out0, out1, directGain, crossGain);
  // Channel 0 of the chain filters input 1, channel 1 input 0.
  return chain::PipelineQuads(chain, in1, in0, frames, mix);
}

// The one-pass short run.
__attribute__((target("avx2"))) bool crossMixAVX2Code(StereoChain& chain, DelayRings& rings,
                                                      const float* in0, const float* in1,
                                                      float* out0, float* out1, std::size_t frames,
                                                      double directGain, double crossGain) {
  // Lengths 1, 2 and 4 share the functions that the fixed-run table points to. The tests go from
  // exact lengths to the threshold, so 3 and 5 to 7 frames fall through to the 128-bit pipeline
  // and 8 or more reach the 256-bit one.
  if (frames == 1) {
    return CrossMixRunAVX2<1>::ProcessAVX2Code(chain, rings, in0, in1, out0, out1, directGain,
                                               crossGain);
  }
  if (frames == 2) {
    return CrossMixRunAVX2<2>::ProcessAVX2Code(chain, rings, in0, in1, out0, out1, directGain,
                                               crossGain);
  }
  if (frames == 4) {
    return CrossMixRunAVX2<4>::ProcessAVX2Code(chain, rings, in0, in1, out0, out1, directGain,
                                               crossGain);
  }
  if (frames < kQuadCrossMixFrames) {
    return crossMixPairsAVX2Code(chain, rings, in0, in1, out0, out1, frames, directGain, crossGain);
  }
  return crossMixQuadsAVX2Code(chain, rings, in0, in1, out0, out1, frames, directGain, crossGain);
}

__attribute__((target("avx2"))) bool delayedMixAVX2Code(StereoChain& chain, const DelayLines& lines,
                                                        const float* in0, const float* in1,
                                                        float* out0, float* out1,
                                                        std::size_t frames, double directGain,
                                                        double crossGain) {
  // Channel 0 of the chain filters input 1, channel 1 input 0.
  if (lines.length < 2) {
    // With a length of 1, frame 0 writes floats 2 and 3 of the line, which frame 1 reads. The quad
    // mix loads floats 0 to 3 before it stores any, so it would miss that value; this mix finishes
    // each frame's cell before reading the next.
    DelayedMixFrames mix(lines, out0, out1, directGain, crossGain);
    return chain::PipelineQuadsInTwos(chain, in1, in0, frames, mix);
  }
  // From a length of 2 on, two frames load floats 0 to 3 and store from float 4 or later, so the
  // joint load sees no stale cell.
  DelayedMixQuads mix(lines, out0, out1, directGain, crossGain);
  return chain::PipelineQuadsInTwos(chain, in1, in0, frames, mix);
}
#endif

registry::State processBlockBaseline(const registry::Coefficients& c, double d0, double d1,
                                     std::span<double> buffer) {
  return unrolledByFour(c, d0, d1, buffer);
}

// Without AVX2 the 256-bit registers are not there: the 128-bit pipeline.
void processStereoChainBaseline(StereoChain& chains, const float* in0, const float* in1,
                                float* out0, float* out1, std::size_t frames, double gain) {
  chain::RunPairs(chains, in0, in1, out0, out1, frames, gain);
}

void scaledAddBaseline(const float* x0, const float* x1, const float* e0, const float* e1,
                       float* out0, float* out1, std::size_t frames, double gain) {
  ScaledAdd(x0, x1, e0, e1, out0, out1, frames, gain);
}

bool crossMixBaseline(StereoChain& chain, DelayRings& rings, const float* in0, const float* in1,
                      float* out0, float* out1, std::size_t frames, double directGain,
                      double crossGain) {
  return CrossMix(chain, rings, in0, in1, out0, out1, frames, directGain, crossGain);
}

// Every length takes the same frame-by-frame run here, including 2 and 4, as the joint mixes need
// AVX2.
template <std::size_t N>
struct CrossMixRunBaseline {
  static bool Process(StereoChain& chain, DelayRings& rings, const float* in0, const float* in1,
                      float* out0, float* out1, double directGain, double crossGain) {
    return CrossMixRun<N>(chain, rings, in0, in1, out0, out1, directGain, crossGain);
  }
  static constexpr ProcessFixedCrossMixFn kProcess = &Process;
};

bool delayedMixBaseline(StereoChain& chain, const DelayLines& lines, const float* in0,
                        const float* in1, float* out0, float* out1, std::size_t frames,
                        double directGain, double crossGain) {
  return DelayedMix(chain, lines, in0, in1, out0, out1, frames, directGain, crossGain);
}

// Returns a set wholly from one build. The test is >=, so a higher supported level also gets the
// AVX2 functions.
Kernels selectAVX2() {
#if defined(__x86_64__) || defined(__i386__)
  if (registry::SupportedLevel() >= registry::kAVX2)
    return {processBlockAVX2Code, processStereoChainAVX2Code, scaledAddAVX2Code,
            crossMixAVX2Code,     delayedMixAVX2Code,         FixedRuns<CrossMixRunAVX2>()};
#endif
  // Reached on x86 when the supported level is below AVX2; on other architectures it is the only
  // return compiled.
  return {processBlockBaseline, processStereoChainBaseline, scaledAddBaseline,
          crossMixBaseline,     delayedMixBaseline,         FixedRuns<CrossMixRunBaseline>()};
}

}  // namespace

// Registers an entry whichever set was selected, with the same name and level, so its functions
// can run on the present CPU even when they are the baseline ones.
void RegisterAVX2(registry::OpRegistry& r) {
  const Kernels k = selectAVX2();
  r.Register("avx2", registry::kAVX2, 20, k.block, k.chain, k.scaledAdd, k.crossMix, k.delayedMix,
             k.fixedCrossMix);
}

}  // namespace zarnek::biquad::kernel
