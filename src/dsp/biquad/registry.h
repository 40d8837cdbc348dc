// The process-wide registry of block kernels, one per processor capability level.
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

#include "dsp/biquad/coefficients.h"
#include "dsp/biquad/cross_mix.h"
#include "dsp/biquad/delayed_mix.h"
#include "dsp/biquad/scaled_add.h"
#include "dsp/biquad/stereo_chain.h"

namespace zarnek::biquad::registry {

// The kernels take the section's coefficient record itself.
using Coefficients = biquad::Coefficients;

struct State {
  double d0 = 0;
  double d1 = 0;
};

// Filters `buffer` in place through one section starting from state (d0, d1) and returns
// the final state.
using ProcessBlockFn = State (*)(const Coefficients& c, double d0, double d1,
                                 std::span<double> buffer);

using SIMDLevel = std::int32_t;
inline constexpr SIMDLevel kPortable = 0;
inline constexpr SIMDLevel kSSE2 = 1;
inline constexpr SIMDLevel kAVX2 = 3;

struct OpEntry {
  std::string name;
  SIMDLevel level = 0;
  std::int32_t priority = 0;
  ProcessBlockFn processBlock = nullptr;
  ProcessStereoChainFn processStereoChain = nullptr;
  ScaledAddFn scaledAdd = nullptr;
  ProcessCrossMixFn processCrossMix = nullptr;
  ProcessDelayedMixFn processDelayedMix = nullptr;
  FixedCrossMixFns processFixedCrossMix{};
};

class OpRegistry {
 public:
  // Appends one entry under the write lock.
  void Register(std::string name, SIMDLevel level, std::int32_t priority, ProcessBlockFn fn,
                ProcessStereoChainFn chain, ScaledAddFn scaledAdd, ProcessCrossMixFn crossMix,
                ProcessDelayedMixFn delayedMix = nullptr, FixedCrossMixFns fixedCrossMix = {});
  // A copy of the entries in registration order.
  std::vector<OpEntry> Entries() const;
  // The entry of highest priority whose level is at most `ceiling` and which this processor
  // can run; an empty entry when there is none. Takes the read lock: not for the audio thread.
  OpEntry Select(SIMDLevel ceiling) const;

 private:
  mutable std::shared_mutex mutex_;
  std::vector<OpEntry> entries_;
  // Cleared by every registration: the list is no longer known to be in priority order.
  bool sorted_ = true;
};

// The highest level this processor supports.
SIMDLevel SupportedLevel();

// The one registry of the process; never destroyed, so no thread can reach it after
// destruction at unload.
OpRegistry& Global();

}  // namespace zarnek::biquad::registry
