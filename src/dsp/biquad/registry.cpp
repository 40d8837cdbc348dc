/*
 * Keeps the kernel entries behind a reader-writer lock and picks the best one the processor can
 * run. Registration appends under the exclusive lock; Entries and Select read under the shared one
 * and return copies, so callers hold no reference into the list.
 */
#include "dsp/biquad/registry.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace zarnek::biquad::registry {

void OpRegistry::Register(std::string name, SIMDLevel level, std::int32_t priority,
                          ProcessBlockFn fn, ProcessStereoChainFn chain, ScaledAddFn scaledAdd,
                          ProcessCrossMixFn crossMix, ProcessDelayedMixFn delayedMix,
                          FixedCrossMixFns fixedCrossMix) {
  std::unique_lock lock(mutex_);
  entries_.push_back(OpEntry{std::move(name), level, priority, fn, chain, scaledAdd, crossMix,
                             delayedMix, fixedCrossMix});
  sorted_ = false;
}

std::vector<OpEntry> OpRegistry::Entries() const {
  std::shared_lock lock(mutex_);
  return entries_;
}

OpEntry OpRegistry::Select(SIMDLevel ceiling) const {
  // A ceiling of 3 on a processor that supports only level 1 becomes 1, which rules out level 3
  // entries.
  const SIMDLevel usable = std::min(ceiling, SupportedLevel());
  std::shared_lock lock(mutex_);
  const OpEntry* best = nullptr;
  for (const OpEntry& entry : entries_) {
    // The strict comparison keeps the earlier registration when priorities are equal.
    if (entry.level <= usable && (best == nullptr || entry.priority > best->priority)) {
      best = &entry;
    }
  }
  return best != nullptr ? *best : OpEntry{};
}

SIMDLevel SupportedLevel() {
#if defined(__x86_64__) || defined(__i386__)
  // May run from a load-time constructor, before the CPU model has been read.
  __builtin_cpu_init();
  // Widest first, since a processor with AVX2 also reports SSE2.
  if (__builtin_cpu_supports("avx2")) return kAVX2;
  if (__builtin_cpu_supports("sse2")) return kSSE2;
#endif
  return kPortable;
}

OpRegistry& Global() {
  static OpRegistry* const global = new OpRegistry();
  return *global;
}

}  // namespace zarnek::biquad::registry
