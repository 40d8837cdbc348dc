// The mandatory part of a processor, ready to embed: a parameter registry, a
// bus layout, the sample rate and three hooks. A plug-in derives from it and
// adds ProcessAudio.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/line_allocator.h"
#include "framework/bus/bus.h"
#include "framework/param/registry.h"
#include "framework/plugin/processor.h"

namespace zarnek::plugin {

// A processor's own per-block state lives in its object: on cache lines of
// its own, so instances on different threads never share one.
class alignas(base::kCacheLine) BaseProcessor : public virtual Processor {
 public:
  using InitializeHook = std::function<base::Error(double sampleRate, std::int32_t maxBlockSize)>;
  using SetActiveHook = std::function<base::Error(bool active)>;
  using ResetHook = std::function<void()>;

  // No layout: the stereo effect layout (bus::EffectStereo()).
  explicit BaseProcessor(std::optional<bus::Configuration> buses = std::nullopt);

  bus::Configuration* GetBuses() override { return &buses_; }
  param::Registry* GetParameters() override { return &params_; }
  std::int32_t GetLatencySamples() override { return 0; }
  std::int32_t GetTailSamples() override { return 0; }
  // Stores the rate first, then runs the initialise hook.
  base::Error Initialize(double sampleRate, std::int32_t maxBlockSize) override;
  // Deactivation runs the reset hook first; then the activation hook.
  base::Error SetActive(bool active) override;

  param::Registry& Parameters() { return params_; }
  double SampleRate() const { return sampleRate_; }

  void OnInitialize(InitializeHook hook) { onInitialize_ = std::move(hook); }
  void OnSetActive(SetActiveHook hook) { onSetActive_ = std::move(hook); }
  void OnReset(ResetHook hook) { onReset_ = std::move(hook); }

 private:
  param::Registry params_;
  bus::Configuration buses_;
  double sampleRate_ = 0;
  InitializeHook onInitialize_;
  SetActiveHook onSetActive_;
  ResetHook onReset_;
};

}  // namespace zarnek::plugin
