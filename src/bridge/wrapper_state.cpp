// Dispatch of the five state methods: the bytes move between the host's stream
// and memory here; the core turns them into parameter values and custom state.
#include <vector>

#include "bridge/component.h"
#include "bridge/dispatch.h"
#include "bridge/guard.h"
#include "bridge/wrapper.h"
#include "framework/plugin/capabilities.h"
#include "framework/state/memory_io.h"
#include "vst3/stream.h"

namespace sondrel::bridge {

namespace {

plugin::Processor* processorOf(const componentWrapper& w) {
  auto* core = dynamic_cast<componentImpl*>(w.component.get());
  return core == nullptr ? nullptr : core->processor();
}

// The processor's editor state, or null when it keeps none (or the instance
// is not one of this framework's cores).
plugin::EditorStateProvider* getEditorStateProvider(const componentWrapper& w) {
  return plugin::As<plugin::EditorStateProvider>(processorOf(w));
}

tresult writeWhole(vst3::IBStream* stream, const std::vector<std::uint8_t>& bytes) {
  vst3::StreamWrapper out(stream);
  return resultOf(out.Write(bytes).error);
}

// IComponent::setState: the whole stream from its current position becomes
// the component state; a latency the load changes is reported once.
tresult setComponentState(componentWrapper& w, vst3::IBStream* stream) {
  if (stream == nullptr) return vst3::kResultFalse;
  base::Result<std::vector<std::uint8_t>> blob = vst3::StreamWrapper(stream).ReadAll();
  if (!blob.ok()) return vst3::kResultFalse;
  // Asked of the processor itself: the host made no getLatencySamples call, so
  // an observer of host calls should not see one.
  plugin::Processor* processor = processorOf(w);
  const bool watchLatency = plugin::As<plugin::LatencyChangeProcessor>(processor) != nullptr;
  const std::int32_t latencyBefore = watchLatency ? processor->GetLatencySamples() : 0;
  if (w.component->SetState(blob.value)) return vst3::kResultFalse;
  if (watchLatency && processor->GetLatencySamples() != latencyBefore) w.notifyLatencyChanged();
  return vst3::kResultOk;
}

// IComponent::getState: the blob is built first, then written in one call.
tresult getComponentState(componentWrapper& w, vst3::IBStream* stream) {
  base::Result<std::vector<std::uint8_t>> blob = w.component->GetState();
  if (!blob.ok() || stream == nullptr) return vst3::kResultFalse;
  return writeWhole(stream, blob.value);
}

}  // namespace

extern "C" {

tresult BridgeComponentSetState(HandleId id, vst3::IBStream* stream) {
  return recoverPanicResult("BridgeComponentSetState", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    return setComponentState(*ref.get(), stream);
  });
}

tresult BridgeComponentGetState(HandleId id, vst3::IBStream* stream) {
  return recoverPanicResult("BridgeComponentGetState", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    return getComponentState(*ref.get(), stream);
  });
}

// The controller shares the component's registry: it loads the same blob.
tresult BridgeEditControllerSetComponentState(HandleId id, vst3::IBStream* stream) {
  return recoverPanicResult("BridgeEditControllerSetComponentState", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    ref->traceHostCall("IEditController.setComponentState", 0);
    return setComponentState(*ref.get(), stream);
  });
}

// The editor's own bytes when the processor keeps editor state, else the
// component state again.
tresult BridgeEditControllerSetState(HandleId id, vst3::IBStream* stream) {
  return recoverPanicResult("BridgeEditControllerSetState", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    ref->traceHostCall("IEditController.setState", 0);
    plugin::EditorStateProvider* editor = getEditorStateProvider(*ref.get());
    if (editor == nullptr) return setComponentState(*ref.get(), stream);
    base::Result<std::vector<std::uint8_t>> bytes = vst3::StreamWrapper(stream).ReadAll();
    if (!bytes.ok()) return vst3::kResultFalse;
    state::BytesReader reader(bytes.value);
    return resultOf(editor->LoadEditorState(reader));
  });
}

tresult BridgeEditControllerGetState(HandleId id, vst3::IBStream* stream) {
  return recoverPanicResult("BridgeEditControllerGetState", [&] {
    ComponentRef ref = getComponent(id);
    if (!ref) return vst3::kResultFalse;
    ref->traceHostCall("IEditController.getState", 0);
    plugin::EditorStateProvider* editor = getEditorStateProvider(*ref.get());
    if (editor == nullptr) return getComponentState(*ref.get(), stream);
    state::BufferWriter writer;
    if (editor->SaveEditorState(writer)) return vst3::kResultFalse;
    return writeWhole(stream, writer.Bytes());
  });
}

}  // extern "C"

}  // namespace sondrel::bridge
