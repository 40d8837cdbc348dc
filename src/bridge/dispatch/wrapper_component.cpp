// Dispatch of the IComponent methods and of the component object's final release.
#include <string>

#include "base/diagnostics.h"
#include "bridge/core/component_interface.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/registry/handle_registry.h"
#include "vst3/base_interfaces.h"
#include "vst3/records.h"

namespace zarnek::bridge {

// A failure contained here is reported as kResultFalse: the host must not
// believe an instance initialised that did not.
tresult BridgeComponentInitialize(HandleId id, vst3::FUnknown* context) {
  return WithComponent("BridgeComponentInitialize", id, [&](ComponentWrapper& w) {
    return ResultOf(w.component->Initialize(context));
  });
}

tresult BridgeComponentTerminate(HandleId id) {
  return WithComponent("BridgeComponentTerminate", id,
                       [&](ComponentWrapper& w) { return ResultOf(w.component->Terminate()); });
}

tresult BridgeComponentSetIoMode(HandleId id, int32 mode) {
  return WithComponent("BridgeComponentSetIoMode", id,
                       [&](ComponentWrapper& w) { return ResultOf(w.component->SetIOMode(mode)); });
}

int32 BridgeComponentGetBusCount(HandleId id, int32 mediaType, int32 direction) {
  return WithComponentOr<int32>("BridgeComponentGetBusCount", id, 0, [&](ComponentWrapper& w) {
    return w.component->GetBusCount(mediaType, direction);
  });
}

tresult BridgeComponentGetBusInfo(HandleId id, int32 mediaType, int32 direction, int32 index,
                                  vst3::BusInfo* bus) {
  if (bus == nullptr) return vst3::kResultFalse;
  return WithComponent("BridgeComponentGetBusInfo", id, [&](ComponentWrapper& w) {
    return ResultOf(w.component->GetBusInfo(mediaType, direction, index, *bus));
  });
}

tresult BridgeComponentActivateBus(HandleId id, int32 mediaType, int32 direction, int32 index,
                                   TBool state) {
  return WithComponent("BridgeComponentActivateBus", id, [&](ComponentWrapper& w) {
    return ResultOf(w.component->ActivateBus(mediaType, direction, index, state != 0));
  });
}

tresult BridgeComponentSetActive(HandleId id, TBool state) {
  return WithComponent("BridgeComponentSetActive", id, [&](ComponentWrapper& w) {
    return ResultOf(w.component->SetActive(state != 0));
  });
}

// The final release of the C-ABI object.
void BridgeReleaseComponent(HandleId id) {
  RecoverFailure<void>("BridgeReleaseComponent", [&] {
    if (id == 0) return;
    // Later calls with this id find nothing; the hold keeps the wrapper alive
    // for the steps below and for any call still running on it.
    ComponentRef ref = UnregisterComponent(id);
    if (!ref) return;
    ref->handle.store(nullptr, std::memory_order_release);
    struct HandlerRelease {
      ComponentWrapper* wrapper;
      ~HandlerRelease() { wrapper->ReleaseComponentHandler(); }
    } handlerRelease{ref.Get()};
    if (base::Error err = ref->component->Terminate()) {
      base::WriteToStderr("zarnek: terminate component on final release: " + err.Message() + "\n");
    }
  });
}

}  // namespace zarnek::bridge
