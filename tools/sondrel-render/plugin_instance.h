// One instance of a plug-in class, driven through the standard call sequence:
// create, initialize, controller, buses, state, setupProcessing, setActive,
// setProcessing, process ..., and the reverse on the way out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "host/component_handler.h"
#include "host/event_list.h"
#include "host/host_application.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"

namespace sondrel::render {

struct ParameterDescription {
  zarnek::vst3::ParamID id = 0;
  std::string title;
  std::string units;
  std::int32_t stepCount = 0;
  double defaultNormalized = 0;
  std::int32_t flags = 0;
};

// The program list a plug-in offers through its unit info.
struct ProgramList {
  std::string name;
  std::vector<std::string> programs;
};

class PluginInstance {
 public:
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;
  ~PluginInstance();

  // Creates and initialises an instance of `entry` and finds its controller.
  static zarnek::base::Result<std::unique_ptr<PluginInstance>> Create(
      const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry);

  const std::string& ClassName() const { return className_; }

  // Parameters as the controller lists them.
  std::vector<ParameterDescription> Parameters() const;
  // A parameter by its title (exactly, then ignoring ASCII case) or its ID.
  zarnek::base::Result<ParameterDescription> FindParameter(const std::string& nameOrId) const;
  // The normalised value for `text`, converted by the plug-in; for a stepped
  // parameter whose controller parses no text, the step whose value text is `text`.
  zarnek::base::Result<double> ValueFromText(const ParameterDescription& parameter,
                                             const std::string& text) const;
  std::string TextOfValue(zarnek::vst3::ParamID id, double normalized) const;
  double PlainOfValue(zarnek::vst3::ParamID id, double normalized) const;
  double CurrentValue(zarnek::vst3::ParamID id) const;
  // Sets the value on the controller and queues it for the processor's first block.
  zarnek::base::Error SetParameter(zarnek::vst3::ParamID id, double normalized);
  // The factory programs of the root unit's program list; none when the
  // plug-in offers no unit info or no program list.
  std::optional<ProgramList> FactoryPrograms() const;

  zarnek::base::Error LoadState(const std::vector<std::uint8_t>& bytes);
  zarnek::base::Result<std::vector<std::uint8_t>> SaveState();
  // The edit controller's own state (a preset file's second chunk), loaded
  // after the component's; saving gives none when there is no controller or
  // it keeps no state.
  zarnek::base::Error LoadControllerState(const std::vector<std::uint8_t>& bytes);
  std::optional<std::vector<std::uint8_t>> SaveControllerState();

  // Stereo main buses, setupProcessing at `sampleRate`, then active and processing.
  zarnek::base::Error Start(double sampleRate, std::int32_t maxBlock);
  // Processes `frames` (<= maxBlock) stereo frames; `changes` are this block's
  // parameter changes (the queued initial values are added to the first block).
  zarnek::base::Error Process(const float* inLeft, const float* inRight, float* outLeft,
                              float* outRight, std::int32_t frames,
                              zarnek::host::ParameterChanges& changes);
  // setProcessing(false) and setActive(false).
  void Stop();

 private:
  PluginInstance() = default;
  zarnek::base::Error findController(const zarnek::host::Module& module);
  zarnek::base::Error setUpBuses();

  std::string className_;
  zarnek::vst3::IComponent* component_ = nullptr;
  zarnek::vst3::IAudioProcessor* processor_ = nullptr;
  zarnek::vst3::IEditController* controller_ = nullptr;
  bool separateController_ = false;
  bool controllerInitialized_ = false;

  zarnek::host::Ref<zarnek::host::HostApplication> host_{"sondrel-render"};
  zarnek::host::Ref<zarnek::host::ComponentHandler> handler_;
  zarnek::host::Ref<zarnek::host::EventList> inputEvents_;
  // Room for the notes a plug-in sends in one block; they are not used.
  zarnek::host::Ref<zarnek::host::EventList> outputEvents_{4096};
  zarnek::host::Ref<zarnek::host::ParameterChanges> outputChanges_;
  std::vector<std::pair<zarnek::vst3::ParamID, double>> pendingValues_;

  // Buses beyond the main ones get buffers of their own (silence in, ignored out).
  struct BusStorage {
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;
  };
  std::vector<BusStorage> inputBuses_, outputBuses_;
  std::vector<zarnek::vst3::AudioBusBuffers> inputBuffers_, outputBuffers_;
  zarnek::vst3::ProcessContext context_{};
  double sampleRate_ = 0;
  std::int64_t position_ = 0;
  bool active_ = false;
  bool processing_ = false;
};

}  // namespace sondrel::render
