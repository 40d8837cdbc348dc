/*
 * Runs one framework processor behind LV2's port model. Create initialises the processor, the
 * constructor ties control ports to parameters, and Activate builds the process context whose
 * channel lists Run refills for each slice. ConnectPort only stores addresses, which are read or
 * written later. Each control input remembers the last value taken from its port, so that only a
 * move by the host reaches the parameter; restoring state resets that memory.
 */
#include "lv2/instance.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "framework/bus/bus.h"
#include "framework/param/registry.h"
#include "framework/process/context_control.h"
#include "framework/process/multibus.h"
#include "framework/state/manager.h"
#include "framework/state/memory_io.h"

namespace zarnek::lv2 {

namespace {

// The framework initialises a processor at this rate before the host's own.
constexpr double kInitialSampleRate = 48000;

// The list ends at a null entry, and a null list counts as empty. Null is also the answer for a
// feature that is present without data.
const void* findFeature(const LV2_Feature* const* features, std::string_view uri) {
  for (; features != nullptr && *features != nullptr; ++features) {
    if ((*features)->URI != nullptr && uri == (*features)->URI) return (*features)->data;
  }
  return nullptr;
}

// The host's maximum block length, else its nominal one, else the fallback.
std::int32_t maxBlockLength(const LV2_Feature* const* features, LV2_URID_Map* map) {
  const auto* options =
      static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
  // Option keys are mapped numbers, so without the map none can be recognised.
  if (options == nullptr || map == nullptr) return kFallbackBlockLength;
  const LV2_URID maxKey = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID nominalKey = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
  const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
  std::int32_t nominal = 0;
  // The array ends with an entry whose key is 0 and whose value is null.
  for (; options->key != 0 || options->value != nullptr; ++options) {
    if (options->type != intType || options->size != sizeof(std::int32_t) ||
        options->value == nullptr) {
      continue;
    }
    std::int32_t value = 0;
    std::memcpy(&value, options->value, sizeof value);
    if (value <= 0) continue;
    // A maximum wins at once, while a nominal length is only remembered because a maximum may
    // follow: nominal 512 and then maximum 1024 gives 1024.
    if (options->key == maxKey) return value;
    if (options->key == nominalKey) nominal = value;
  }
  return nominal > 0 ? nominal : kFallbackBlockLength;
}

// The callbacks hold a bare pointer into the processor, so the manager must not outlive it.
// SaveState and RestoreState use it within a single statement.
state::Manager stateManager(plugin::Processor& processor) {
  state::Manager manager(processor.GetParameters());
  if (auto* stateful = plugin::As<plugin::StatefulProcessor>(&processor)) {
    manager.SetCustomSaveFunc(
        [stateful](base::ByteWriter& w) { return stateful->SaveCustomState(w); });
    manager.SetCustomLoadFunc(
        [stateful](base::ByteReader& r) { return stateful->LoadCustomState(r); });
  }
  return manager;
}

}  // namespace

base::Result<std::unique_ptr<Instance>> Instance::Create(const PluginClass& pluginClass,
                                                         double sampleRate,
                                                         const LV2_Feature* const* features) {
  auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(findFeature(features, LV2_URID__map)));
  const std::int32_t maxBlock = maxBlockLength(features, map);
  std::unique_ptr<plugin::Processor> processor = pluginClass.plugin->CreateProcessor();
  if (processor == nullptr) return base::Error::New("the class made no processor");
  if (base::Error err = processor->Initialize(kInitialSampleRate, maxBlock)) return err;
  if (base::Error err = processor->Initialize(sampleRate, maxBlock)) return err;
  return std::unique_ptr<Instance>(
      new Instance(pluginClass, std::move(processor), sampleRate, maxBlock, map));
}

Instance::Instance(const PluginClass& pluginClass, std::unique_ptr<plugin::Processor> processor,
                   double sampleRate, std::int32_t maxBlock, LV2_URID_Map* map)
    : class_(pluginClass),
      processor_(std::move(processor)),
      automation_(plugin::As<plugin::AutomationParameterProcessor>(processor_.get())),
      sampleRate_(sampleRate),
      maxBlock_(maxBlock),
      map_(map),
      connections_(pluginClass.layout.ports.size(), nullptr) {
  param::Registry* registry = processor_->GetParameters();
  for (std::uint32_t index = 0; index < class_.layout.ports.size(); ++index) {
    const Port& port = class_.layout.ports[index];
    if (port.kind != PortKind::ControlInput && port.kind != PortKind::ControlOutput) continue;
    // A control port without a matching parameter joins neither list, so Run leaves its location
    // untouched.
    param::Parameter* parameter = registry != nullptr ? registry->Get(port.paramID) : nullptr;
    if (parameter == nullptr) continue;
    if (port.kind == PortKind::ControlInput) {
      controlInputs_.push_back({index, parameter, 0});
    } else {
      controlOutputs_.push_back({index, parameter});
    }
  }
  // No port is connected yet, so this only replaces the placeholder 0 in each `taken` with the
  // parameter's current value. A port that starts at that same value is then not taken for a
  // change.
  adoptParameterValues();
  latency_ = static_cast<float>(processor_->GetLatencySamples());
}

Instance::~Instance() {
  if (auto* terminating = plugin::As<plugin::TerminatingProcessor>(processor_.get())) {
    // Nobody is left to hear of a failure: the instance goes either way.
    (void)terminating->Terminate();
  }
}

void Instance::ConnectPort(std::uint32_t port, void* location) {
  if (port < connections_.size()) connections_[port] = location;
}

void Instance::Activate() {
  // Cleared first, so that each early return below leaves the instance inactive and Run writes
  // silence.
  active_ = false;
  if (processor_->Initialize(sampleRate_, maxBlock_)) return;
  auto context = process::NewContext(maxBlock_, processor_->GetParameters());
  if (!context.Ok()) return;
  context_ = std::move(context.value);
  const process::ContextControl control(*context_);
  if (const bus::Configuration* buses = processor_->GetBuses()) {
    process::MultiBusContext* views = control.NewMultiBusContext(buses);
    (void)views;
    std::size_t inputs = 0, outputs = 0;
    for (const bus::Info& info : buses->AudioBuses()) {
      const bool input = info.direction == bus::DirectionInput;
      // One entry per audio bus, in bus order; mapBuses pairs these entries with the layout's
      // buses by position.
      process::LineVector<process::BusBuffers>& list =
          input ? control.InputBuses() : control.OutputBuses();
      list.push_back({{}, info});
      // Room is reserved here because mapBuses refills the lists during Run. A stereo and a mono
      // input reserve 2 and 1 here, and 3 in the flat input list.
      list.back().channels.reserve(static_cast<std::size_t>(info.channelCount));
      (input ? inputs : outputs) += static_cast<std::size_t>(info.channelCount);
    }
    control.Input().reserve(inputs);
    control.Output().reserve(outputs);
  }
  // Read again because the initialisation above may have changed it.
  latency_ = static_cast<float>(processor_->GetLatencySamples());
  if (processor_->SetActive(true)) return;
  active_ = true;
}

void Instance::Deactivate() {
  // SetActive(false) is sent only after a successful SetActive(true), so a failed or repeated call
  // does nothing.
  if (!active_) return;
  active_ = false;
  (void)processor_->SetActive(false);
}

void Instance::takeControlChanges() {
  for (ControlInput& control : controlInputs_) {
    const auto* location = static_cast<const float*>(connections_[control.port]);
    if (location == nullptr) continue;
    const float value = *location;
    // Values that are not numbers are ignored, as the framework ignores them.
    if (!std::isfinite(value) || value == control.taken) continue;
    // The raw port value is kept, so the next comparison is exact. While the host leaves the port
    // alone, a parameter changed elsewhere is not overwritten.
    control.taken = value;
    const double normalized =
        NormalizedFromPort(class_.layout.ports[control.port], *control.parameter, value);
    control.parameter->SetNormalized(normalized);
    if (automation_ != nullptr) {
      automation_->AutomationParameterChanged(control.parameter->id,
                                              std::clamp(normalized, 0.0, 1.0));
    }
  }
}

void Instance::mapBuses(std::uint32_t offset, std::uint32_t length) {
  const process::ContextControl control(*context_);
  // The flat lists are emptied before the bus check, so no pointers from the previous slice remain
  // in them.
  control.Input().clear();
  control.Output().clear();
  if (context_->buses == nullptr) return;
  const auto map = [&](const std::vector<BusPorts>& ports,
                       process::LineVector<process::BusBuffers>& buses,
                       process::ChannelList& flat) {
    for (std::size_t b = 0; b < buses.size() && b < ports.size(); ++b) {
      process::BusBuffers& bus = buses[b];
      bus.channels.clear();
      bool complete = true;
      for (std::int32_t c = 0; c < ports[b].channels; ++c) {
        // Every channel is checked before one is added, so a bus gets all its channels or none. A
        // skipped bus keeps its place in the bus list but takes no room in the flat one, where the
        // next bus moves up.
        complete = complete && connections_[ports[b].firstPort + static_cast<std::uint32_t>(c)];
      }
      if (!complete) continue;  // a bus the host left unconnected gets no channels
      for (std::int32_t c = 0; c < ports[b].channels; ++c) {
        float* samples =
            static_cast<float*>(connections_[ports[b].firstPort + static_cast<std::uint32_t>(c)]);
        // The ports point at the start of the host's block, so each slice begins `offset` samples
        // in.
        bus.channels.emplace_back(samples + offset, length);
        flat.emplace_back(samples + offset, length);
      }
    }
  };
  map(class_.layout.inputBuses, control.InputBuses(), control.Input());
  map(class_.layout.outputBuses, control.OutputBuses(), control.Output());
}

void Instance::writeControlOutputs() {
  for (const ControlOutput& control : controlOutputs_) {
    if (auto* location = static_cast<float*>(connections_[control.port])) {
      *location = static_cast<float>(control.parameter->GetPlain());
    }
  }
  if (class_.layout.latencyPort) {
    if (auto* location = static_cast<float*>(connections_[*class_.layout.latencyPort])) {
      *location = latency_;
    }
  }
}

// Control inputs are taken and control outputs written even when the instance is inactive or
// sampleCount is 0.
void Instance::Run(std::uint32_t sampleCount) {
  takeControlChanges();
  if (active_) {
    const process::ContextControl control(*context_);
    // Blocks longer than the processor was initialised for are split: 1000 samples with a maximum
    // of 512 run as 512 and 488. The lower bound of 1 keeps the loop advancing.
    const auto slice = static_cast<std::uint32_t>(std::max<std::int32_t>(maxBlock_, 1));
    for (std::uint32_t offset = 0; offset < sampleCount; offset += slice) {
      const std::uint32_t length = std::min(slice, sampleCount - offset);
      // The context is reused, so parameter changes, transport and buffers are set afresh for each
      // slice.
      control.ResetParameterChanges();
      control.SetSampleRate(sampleRate_);
      control.Transport() = {};
      mapBuses(offset, length);
      control.SetNumSamples(length);
      processor_->ProcessAudio(*context_);
    }
  } else {
    // Not set up (or the set-up failed): silence rather than stale buffers.
    for (const BusPorts& bus : class_.layout.outputBuses) {
      for (std::int32_t c = 0; c < bus.channels; ++c) {
        if (auto* out =
                static_cast<float*>(connections_[bus.firstPort + static_cast<std::uint32_t>(c)])) {
          std::fill_n(out, sampleCount, 0.0f);
        }
      }
    }
  }
  // Comes after processing, so the ports show the values this block produced.
  writeControlOutputs();
}

base::Result<std::vector<std::uint8_t>> Instance::SaveState() {
  if (processor_->GetParameters() == nullptr) {
    return base::Error::New("processor has no parameter registry");
  }
  state::BufferWriter writer;
  if (base::Error err = stateManager(*processor_).Save(writer)) return err;
  return writer.TakeBytes();
}

base::Error Instance::RestoreState(const std::vector<std::uint8_t>& bytes) {
  if (processor_->GetParameters() == nullptr) {
    return base::Error::New("processor has no parameter registry");
  }
  state::BytesReader reader(bytes);
  // On failure the remembered port values and the latency stay as they were.
  if (base::Error err = stateManager(*processor_).Load(reader)) return err;
  // Without this, the next Run would see the old port value as a host change and undo the restored
  // one. If a port holds 0.2 and the state brings 0.5, both the port and `taken` become 0.5.
  adoptParameterValues();
  latency_ = static_cast<float>(processor_->GetLatencySamples());
  return {};
}

void Instance::adoptParameterValues() {
  for (ControlInput& control : controlInputs_) {
    const Port& port = class_.layout.ports[control.port];
    // Stored in the port's own units and as a float, because takeControlChanges compares it for
    // equality with the float it reads.
    control.taken =
        static_cast<float>(PortValue(port, *control.parameter, control.parameter->GetPlain()));
    if (auto* location = static_cast<float*>(connections_[control.port])) *location = control.taken;
  }
}

}  // namespace zarnek::lv2
