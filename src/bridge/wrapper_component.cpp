// Dispatch of the IComponent methods.
#include "base/utf.h"
#include "bridge/component_interface.h"
#include "bridge/dispatch.h"
#include "bridge/guard.h"
#include "bridge/wrapper.h"

namespace sondrel::bridge {

extern "C" {

// A failure contained here is reported as kResultFalse: the host must not
// believe an instance initialised that did not.
tresult BridgeComponentInitialize(HandleId id, vst3::FUnknown* context) {
  return recoverPanicResult("BridgeComponentInitialize", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // The context is handed on unchecked, so Initialize must itself cope with a null one.
    return resultOf(ref->component->Initialize(context));
  });
}

tresult BridgeComponentTerminate(HandleId id) {
  return recoverPanicResult("BridgeComponentTerminate", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // This runs the component's Terminate and does nothing to the handle itself, so ending the
    // instance's work and giving up its ID are separate matters.
    return resultOf(ref->component->Terminate());
  });
}

tresult BridgeComponentSetIoMode(HandleId id, int32 mode) {
  return recoverPanicResult("BridgeComponentSetIoMode", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    return resultOf(ref->component->SetIOMode(mode));
  });
}

int32 BridgeComponentGetBusCount(HandleId id, int32 mediaType, int32 direction) {
  return recoverPanic<int32>("BridgeComponentGetBusCount", [&]() -> int32 {
    ComponentRef ref = getComponent(id);
    // An unknown handle looks like a component without buses, since a plain count cannot carry an
    // error.
    if (!ref) return 0;
    return ref->component->GetBusCount(mediaType, direction);
  });
}

tresult BridgeComponentGetBusInfo(HandleId id, int32 mediaType, int32 direction, int32 index,
                                  vst3::BusInfo* bus) {
  return recoverPanicResult("BridgeComponentGetBusInfo", [&] {
    if (bus == nullptr) return vst3::kResultFalse;
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // This is the bridge's own BusInfo, not the vst3 one, so the fields are copied over one by
    // one. Nothing is written to the host's struct until the query has succeeded, so a bad index
    // leaves it untouched.
    base::Result<BusInfo> info = ref->component->GetBusInfo(mediaType, direction, index);
    if (!info.ok()) return vst3::kResultFalse;
    bus->mediaType = info.value.MediaType;
    bus->direction = info.value.Direction;
    bus->channelCount = info.value.ChannelCount;
    // std::size gives the capacity in UTF-16 units, not bytes, and compiles only while name is a
    // true array; a plain pointer here would be rejected rather than measured wrongly.
    base::putUTF16(bus->name, std::size(bus->name), info.value.Name);
    bus->busType = info.value.BusType;
    bus->flags = info.value.Flags;
    return vst3::kResultOk;
  });
}

tresult BridgeComponentActivateBus(HandleId id, int32 mediaType, int32 direction, int32 index,
                                   TBool state) {
  return recoverPanicResult("BridgeComponentActivateBus", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // The host's TBool becomes a real bool here, with any nonzero value meaning on; the bus
    // indices pass through unchecked, so rejecting a bad one is up to the component.
    return resultOf(ref->component->ActivateBus(mediaType, direction, index, state != 0));
  });
}

tresult BridgeComponentSetActive(HandleId id, TBool state) {
  return recoverPanicResult("BridgeComponentSetActive", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    // As in ActivateBus, any nonzero state activates.
    return resultOf(ref->component->SetActive(state != 0));
  });
}

}  // extern "C"

}  // namespace sondrel::bridge
