// Component state: the state blob of the processor's parameters and its custom
// block, decoded and encoded with a state manager built afresh for each call.
// Editor state: the editor's own bytes, passed through as they are.
#include <memory>
#include <utility>

#include "bridge/core/component.h"
#include "bridge/core/later_report.h"
#include "framework/state/manager.h"
#include "framework/state/memory_io.h"
#include "vst3/types.h"

namespace zarnek::bridge {

// Ties a new manager to the registry and, for a processor with custom state, to its load and save
// functions. Without a registry there is no manager, and both state calls fail with that error.
base::Result<std::unique_ptr<state::Manager>> ComponentImpl::stateManager() const {
  base::Result<param::Registry*> registry = ParameterRegistry();
  if (!registry.Ok()) return registry.error;
  auto manager = std::make_unique<state::Manager>(registry.value);
  if (auto* stateful = plugin::As<plugin::StatefulProcessor>(processor_.get())) {
    // The lambdas hold a plain pointer into processor_, so a manager must not outlive the
    // processor; SetState and GetState keep theirs in a local variable.
    manager->SetCustomLoadFunc(
        [stateful](base::ByteReader& reader) { return stateful->LoadCustomState(reader); });
    manager->SetCustomSaveFunc(
        [stateful](base::ByteWriter& writer) { return stateful->SaveCustomState(writer); });
  }
  return manager;
}

base::Error ComponentImpl::SetState(std::span<const std::uint8_t> blob) {
  ReportHostCall("IComponent.setState", {static_cast<std::int64_t>(blob.size()), 0, 0});
  base::Result<std::unique_ptr<state::Manager>> manager = stateManager();
  if (!manager.Ok()) return base::Error::Wrap("set component state", manager.error);
  state::BytesReader reader(blob);
  // Kept as a callable so that LoadState can choose when it runs; without programs it is called
  // directly. It refers to this call's manager and reader, so it must not be stored for later.
  const auto load = [&] { return manager.value->Load(reader); };
  base::Error err;
  if (programs_ == nullptr) {
    err = load();
  } else {
    // A program chosen before the load must not land on the restored values.
    LaterReport changed(*programs_);
    err = programs_->LoadState(load, changed);
  }
  if (err) return base::Error::Wrap("set component state", err);
  return {};
}

base::Result<std::vector<std::uint8_t>> ComponentImpl::GetState() {
  ReportHostCall("IComponent.getState");
  base::Result<std::unique_ptr<state::Manager>> manager = stateManager();
  if (!manager.Ok()) return base::Error::Wrap("get component state", manager.error);
  state::BufferWriter writer;
  if (base::Error err = manager.value->Save(writer)) {
    return base::Error::Wrap("get component state", err);
  }
  // Reached only after a successful Save, so a failed one yields an error and never a partly
  // written blob.
  return writer.TakeBytes();
}

base::Error ComponentImpl::SetEditorState(std::span<const std::uint8_t> bytes) {
  // Without editor state the bytes are not looked at. Errors from the load itself go back as they
  // are, without the prefix that the component state calls add.
  if (editorState_ == nullptr) return vst3::ErrNotImplemented;
  state::BytesReader reader(bytes);
  return editorState_->LoadEditorState(reader);
}

base::Result<std::vector<std::uint8_t>> ComponentImpl::GetEditorState() {
  if (editorState_ == nullptr) return vst3::ErrNotImplemented;
  state::BufferWriter writer;
  if (base::Error err = editorState_->SaveEditorState(writer)) return err;
  return writer.TakeBytes();
}

std::optional<std::int32_t> ComponentImpl::WatchedLatency() {
  // No value means that latency is not watched, which differs from a watched latency of 0. A
  // caller comparing the answers before and after a load, say 64 and then 128, sees the change.
  if (latencyChanges_ == nullptr) return std::nullopt;
  return latencyChanges_->GetLatencySamples();
}

}  // namespace zarnek::bridge
