// Dispatch of the MIDI-mapping facet: the processor's answer, checked against
// its layout and its parameters, so the host never gets an ID it cannot use.
#include "bridge/core_of.h"
#include "bridge/dispatch.h"
#include "bridge/guard.h"
#include "framework/bus/bus.h"
#include "framework/plugin/capabilities.h"
#include "vst3/constants.h"

namespace sondrel::bridge {
namespace {

// MIDI channels per event bus, and the controller numbers the host may ask
// for: 0-127 the continuous controllers, 128 channel pressure, 129 pitch bend.
constexpr int32 kMidiChannels = 16;
constexpr int32 kControllerCount = 130;

// The instance's mapper; null when its processor maps nothing. Valid while
// `ref` is held.
plugin::MIDIControllerMapper* getMIDIControllerMapper(const ComponentRef& ref) {
  if (!ref) return nullptr;
  componentImpl* core = coreOf(*ref.get());
  return core != nullptr ? plugin::As<plugin::MIDIControllerMapper>(core->processor()) : nullptr;
}

std::int32_t inputEventBuses(const bus::Configuration& layout) {
  return layout.GetBusCount(bus::MediaTypeEvent, bus::DirectionInput);
}

}  // namespace

extern "C" {

int32 BridgeHasMIDIControllerMapping(HandleId id) {
  return recoverPanic<int32>("BridgeHasMIDIControllerMapping", [&]() -> int32 {
    return getMIDIControllerMapper(getComponent(id)) != nullptr ? 1 : 0;
  });
}

tresult BridgeGetMIDIControllerAssignment(HandleId id, int32 busIndex, int32 channel,
                                          int32 controller, ParamID* out) {
  return recoverPanicResult("BridgeGetMIDIControllerAssignment", [&] {
    if (out == nullptr) return vst3::kResultFalse;
    ComponentRef ref = getComponent(id);
    plugin::MIDIControllerMapper* mapper = getMIDIControllerMapper(ref);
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

}  // extern "C"

}  // namespace sondrel::bridge
