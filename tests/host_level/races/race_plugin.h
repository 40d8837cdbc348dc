// A small stereo gain class for the race tests: three parameters read once
// per sub-block, a controller-side reaction and an atomic revision, the same
// shape of cross-thread traffic as the crossfeed.
#pragma once

#include <atomic>
#include <memory>

#include "bridge/abi/component_object.h"
#include "bridge/dispatch/create_instance.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/registry/class_registry.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/process/context.h"
#include "vst3/component_interfaces.h"

namespace zarnek::racetest {

class GainProcessor : public plugin::BaseProcessor,
                      public plugin::ControllerParameterProcessor,
                      public plugin::AutomationParameterProcessor {
 public:
  GainProcessor() {
    Parameters().Add({param::New(0, "Gain").Range(0, 100).Default(50).Unit("%").Build(),
                      param::New(1, "Mode").Range(0, 2).Steps(2).Build(),
                      param::New(2, "Invert").Steps(1).Build()});
  }
  void ProcessAudio(process::Context& context) override {
    revisionSeen_ = revision_.load(std::memory_order_acquire);
    float gain = static_cast<float>(context.ParamPlain(0) / 100.0);
    if (context.Param(2) > 0.5) gain = -gain;
    auto channels = std::min(context.input.size(), context.output.size());
    for (std::size_t c = 0; c < channels; ++c) {
      for (std::size_t i = 0; i < context.output[c].size(); ++i) {
        context.output[c][i] = context.input[c][i] * gain;
      }
    }
  }
  void ControllerParameterChanged(std::uint32_t, double) override {
    revision_.fetch_add(1, std::memory_order_release);
  }
  void AutomationParameterChanged(std::uint32_t, double) override {
    revision_.fetch_add(1, std::memory_order_release);
  }

 private:
  std::atomic<std::uint64_t> revision_{0};
  std::uint64_t revisionSeen_ = 0;
};

class Gain final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {"com.velloran.test.race-gain", "Race Gain", "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<GainProcessor>();
  }
};

// Publishes a class list of `plugin` alone and returns its class ID.
inline vst3::TUID RegisterOnly(std::shared_ptr<const plugin::Plugin> plugin) {
  bridge::RegisterClasses({plugin});
  plugin::ClassUID uid = plugin->GetInfo().UID();
  vst3::uint8 groups[16];
  std::copy(uid.begin(), uid.end(), groups);
  return vst3::TUIDFromGroupBytes(groups);
}

// Publishes the class list with the gain class and returns its class ID.
inline vst3::TUID RegisterGain() { return RegisterOnly(std::make_shared<Gain>()); }

// A new instance of class `cid`, initialised, set up for blocks of up to 256
// frames at 48 kHz, active and processing; null when a step fails.
inline vst3::IComponent* CreateProcessing(const vst3::TUID& cid) {
  auto* component =
      reinterpret_cast<vst3::IComponent*>(bridge::BridgeCreateInstance(vst3::AsChar8(cid)));
  if (component == nullptr) return nullptr;
  std::uint64_t id = reinterpret_cast<bridge::ComponentObject*>(component)->handleId;
  vst3::ProcessSetup setup{0, 0, 256, 48000};
  if (bridge::BridgeComponentInitialize(id, nullptr) != vst3::kResultOk ||
      bridge::BridgeAudioSetupProcessing(id, &setup) != vst3::kResultOk ||
      bridge::BridgeComponentSetActive(id, 1) != vst3::kResultOk ||
      bridge::BridgeAudioSetProcessing(id, 1) != vst3::kResultOk) {
    component->lpVtbl->release(component);
    return nullptr;
  }
  return component;
}

}  // namespace zarnek::racetest
