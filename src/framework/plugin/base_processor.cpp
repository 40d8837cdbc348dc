/*
 * Wraps set-up and activation around optional hooks: an unset hook counts as success, and a set
 * hook's error goes back to the caller.
 */
#include "framework/plugin/base_processor.h"

#include <utility>

#include "framework/bus/builder.h"

namespace zarnek::plugin {

BaseProcessor::BaseProcessor(std::optional<bus::Configuration> buses)
    : buses_(buses ? std::move(*buses) : bus::EffectStereo()) {}

base::Error BaseProcessor::Initialize(double sampleRate, std::int32_t maxBlockSize) {
  sampleRate_ = sampleRate;
  return onInitialize_ ? onInitialize_(sampleRate, maxBlockSize) : base::Error();
}

base::Error BaseProcessor::SetActive(bool active) {
  // The reset has already run if the activation hook below fails.
  if (!active && onReset_) onReset_();
  return onSetActive_ ? onSetActive_(active) : base::Error();
}

}  // namespace zarnek::plugin
