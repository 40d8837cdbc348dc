// One LV2 plug-in instance: the class's processor driven through the
// framework's lifecycle, its ports connected to the host's buffers.
//
// Control input ports give one value per run, so a change is applied at the
// start of the run that brings it (block-accurate, not sample-accurate): a
// port whose value differs from the one last taken from it sets its
// parameter and tells the processor as an automation change would.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "framework/param/parameter.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "framework/process/context.h"
#include "lv2/plugin_classes.h"

namespace zarnek::lv2 {

// The block length assumed when the host states none.
inline constexpr std::int32_t kFallbackBlockLength = 8192;

class Instance {
 public:
  // [main-thread] A processor of the class, initialised for `sampleRate` as
  // the framework's lifecycle does (at 48000 Hz first, then at the rate); an
  // error when the class cannot run at that rate or with those features.
  static base::Result<std::unique_ptr<Instance>> Create(const PluginClass& pluginClass,
                                                        double sampleRate,
                                                        const LV2_Feature* const* features);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // [audio-thread] Stores the location only.
  void ConnectPort(std::uint32_t port, void* location);
  // [main-thread] Processing set-up at the maximum block length (a new
  // process context), then activation. A failure leaves the instance silent.
  void Activate();
  // [audio-thread] Control changes, then the audio in slices of at most the
  // maximum block length; never allocates, locks or waits.
  void Run(std::uint32_t sampleCount);
  // [main-thread]
  void Deactivate();

  // [main-thread] The state blob of the framework, and loading one.
  base::Result<std::vector<std::uint8_t>> SaveState();
  base::Error RestoreState(const std::vector<std::uint8_t>& bytes);

  // [any-thread]
  LV2_URID_Map* Map() const { return map_; }

 private:
  struct ControlInput {
    std::uint32_t port;
    param::Parameter* parameter;
    float taken;  // the port value last applied, or the parameter's when none was
  };
  struct ControlOutput {
    std::uint32_t port;
    param::Parameter* parameter;
  };

  Instance(const PluginClass& pluginClass, std::unique_ptr<plugin::Processor> processor,
           double sampleRate, std::int32_t maxBlock, LV2_URID_Map* map);
  void takeControlChanges();
  void mapBuses(std::uint32_t offset, std::uint32_t length);
  void writeControlOutputs();
  // After a state load: the ports report, and count as taken, the loaded values.
  void adoptParameterValues();

  const PluginClass& class_;
  std::unique_ptr<plugin::Processor> processor_;
  plugin::AutomationParameterProcessor* automation_;
  double sampleRate_;
  std::int32_t maxBlock_;
  LV2_URID_Map* map_;
  std::vector<void*> connections_;
  std::vector<ControlInput> controlInputs_;
  std::vector<ControlOutput> controlOutputs_;
  std::unique_ptr<process::Context> context_;
  bool active_ = false;
  float latency_ = 0;
};

}  // namespace zarnek::lv2
