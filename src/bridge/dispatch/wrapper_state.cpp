// Dispatch of the five state methods: the bytes move between the host's stream
// and memory here; the core turns them into parameter values and custom state.
#include <optional>
#include <vector>

#include "bridge/core/component_interface.h"
#include "bridge/dispatch/dispatch.h"
#include "framework/state/blob_extent.h"
#include "vst3/stream.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::bridge {

namespace {

tresult writeWhole(vst3::IBStream* stream, const std::vector<std::uint8_t>& bytes) {
  vst3::StreamWrapper out(stream);
  return ResultOf(out.Write(bytes).error);
}

// IComponent::setState: the blob at the stream's current position becomes
// the component state; a latency the load changes is reported once, and
// open editors hear of the values it loaded. Only the blob's own bytes are
// read, never what a host's stream holds after it.
tresult setComponentState(ComponentWrapper& w, vst3::IBStream* stream) {
  if (stream == nullptr) return vst3::kResultFalse;
  vst3::StreamWrapper source(stream);
  base::Result<std::vector<std::uint8_t>> blob = state::ReadBlob(source, vst3::kMaxReadAllBytes);
  if (!blob.Ok()) return vst3::kResultFalse;
  const std::optional<std::int32_t> latencyBefore = w.component->WatchedLatency();
  const base::Error err = w.component->SetState(blob.value);
  // A load that fails part-way may have set some values already.
  w.NotifyEditorsOfValues();
  if (err) return vst3::kResultFalse;
  if (latencyBefore && w.component->WatchedLatency() != latencyBefore) w.NotifyLatencyChanged();
  return vst3::kResultOk;
}

// IComponent::getState: the blob is built first, then written in one call.
tresult getComponentState(ComponentWrapper& w, vst3::IBStream* stream) {
  base::Result<std::vector<std::uint8_t>> blob = w.component->GetState();
  if (!blob.Ok() || stream == nullptr) return vst3::kResultFalse;
  return writeWhole(stream, blob.value);
}

}  // namespace

tresult BridgeComponentSetState(HandleId id, vst3::IBStream* stream) {
  return WithComponent("BridgeComponentSetState", id,
                       [&](ComponentWrapper& w) { return setComponentState(w, stream); });
}

tresult BridgeComponentGetState(HandleId id, vst3::IBStream* stream) {
  return WithComponent("BridgeComponentGetState", id,
                       [&](ComponentWrapper& w) { return getComponentState(w, stream); });
}

// The controller shares the component's registry: it loads the same blob.
tresult BridgeEditControllerSetComponentState(HandleId id, vst3::IBStream* stream) {
  return WithComponent("BridgeEditControllerSetComponentState", id, [&](ComponentWrapper& w) {
    w.component->TraceHostCall("IEditController.setComponentState", 0);
    return setComponentState(w, stream);
  });
}

// The editor's own bytes when the processor keeps editor state, else the
// component state again.
tresult BridgeEditControllerSetState(HandleId id, vst3::IBStream* stream) {
  return WithComponent("BridgeEditControllerSetState", id, [&](ComponentWrapper& w) {
    w.component->TraceHostCall("IEditController.setState", 0);
    if (!w.component->HasEditorState()) return setComponentState(w, stream);
    base::Result<std::vector<std::uint8_t>> bytes = vst3::StreamWrapper(stream).ReadAll();
    if (!bytes.Ok()) return vst3::kResultFalse;
    return ResultOf(w.component->SetEditorState(bytes.value));
  });
}

tresult BridgeEditControllerGetState(HandleId id, vst3::IBStream* stream) {
  return WithComponent("BridgeEditControllerGetState", id, [&](ComponentWrapper& w) {
    w.component->TraceHostCall("IEditController.getState", 0);
    if (!w.component->HasEditorState()) return getComponentState(w, stream);
    base::Result<std::vector<std::uint8_t>> bytes = w.component->GetEditorState();
    if (!bytes.Ok()) return vst3::kResultFalse;
    return writeWhole(stream, bytes.value);
  });
}

}  // namespace zarnek::bridge
