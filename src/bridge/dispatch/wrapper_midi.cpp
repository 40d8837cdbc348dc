// Dispatch of the MIDI-mapping facet: the processor's answer, checked against
// its layout and its parameters, so the host never gets an ID it cannot use.
#include "bridge/core/component_interface.h"
#include "bridge/dispatch/dispatch.h"
#include "framework/bus/bus.h"
#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"
#include "vst3/constants.h"

namespace zarnek::bridge {
namespace {

// MIDI channels per event bus, and the controller numbers the host may ask
// for: 0-127 the continuous controllers, 128 channel pressure, 129 pitch bend.
constexpr int32 kMidiChannels = 16;
constexpr int32 kControllerCount = 130;

std::int32_t inputEventBuses(const bus::Configuration& layout) {
  return layout.GetBusCount(bus::MediaTypeEvent, bus::DirectionInput);
}

}  // namespace

int32 BridgeHasMIDIControllerMapping(HandleId id) {
  return WithComponentOr<int32>("BridgeHasMIDIControllerMapping", id, 0, [&](ComponentWrapper& w) {
    return w.component->GetMIDIControllerMapper() != nullptr ? 1 : 0;
  });
}

tresult BridgeGetMIDIControllerAssignment(HandleId id, int32 busIndex, int32 channel,
                                          int32 controller, ParamID* out) {
  if (out == nullptr) return vst3::kResultFalse;
  return WithComponent("BridgeGetMIDIControllerAssignment", id, [&](ComponentWrapper& w) {
    plugin::MIDIControllerMapper* mapper = w.component->GetMIDIControllerMapper();
    if (mapper == nullptr) return vst3::kResultFalse;
    const bus::Configuration* layout = mapper->GetBuses();
    if (layout == nullptr || busIndex < 0 || busIndex >= inputEventBuses(*layout)) {
      return vst3::kResultFalse;
    }
    if (channel < 0 || channel >= kMidiChannels || controller < 0 ||
        controller >= kControllerCount) {
      return vst3::kResultFalse;
    }
    std::optional<std::uint32_t> assigned = mapper->MIDIControllerAssignment(
        busIndex, static_cast<std::int16_t>(channel), static_cast<std::int16_t>(controller));
    if (!assigned || *assigned == vst3::kNoParamId) return vst3::kResultFalse;
    const param::Registry* registry = mapper->GetParameters();
    if (registry == nullptr || !registry->GetOK(*assigned).second) return vst3::kResultFalse;
    *out = *assigned;
    return vst3::kResultOk;
  });
}

}  // namespace zarnek::bridge
