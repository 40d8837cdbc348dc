// Component state: the state blob of the processor's parameters and its custom
// block, decoded and encoded with a state manager built afresh for each call.
#include <memory>
#include <utility>

#include "bridge/component.h"
#include "framework/state/manager.h"
#include "framework/state/memory_io.h"

namespace sondrel::bridge {

base::Result<std::unique_ptr<state::Manager>> componentImpl::stateManager() const {
  base::Result<param::Registry*> registry = parameterRegistry();
  if (!registry.ok()) return registry.error;
  auto manager = std::make_unique<state::Manager>(registry.value);
  if (auto* stateful = plugin::As<plugin::StatefulProcessor>(processor_.get())) {
    manager->SetCustomLoadFunc(
        [stateful](base::ByteReader& reader) { return stateful->LoadCustomState(reader); });
    manager->SetCustomSaveFunc(
        [stateful](base::ByteWriter& writer) { return stateful->SaveCustomState(writer); });
  }
  return manager;
}

base::Error componentImpl::SetState(std::span<const std::uint8_t> blob) {
  reportHostCall("IComponent.setState", {static_cast<std::int64_t>(blob.size()), 0, 0});
  base::Result<std::unique_ptr<state::Manager>> manager = stateManager();
  if (!manager.ok()) return base::Error::Wrap("set component state", manager.error);
  state::BytesReader reader(blob);
  if (base::Error err = manager.value->Load(reader)) {
    return base::Error::Wrap("set component state", err);
  }
  // A program chosen before the load must not land on the restored values.
  if (programs_ != nullptr) programs_->discardPending();
  return {};
}

base::Result<std::vector<std::uint8_t>> componentImpl::GetState() {
  reportHostCall("IComponent.getState");
  base::Result<std::unique_ptr<state::Manager>> manager = stateManager();
  if (!manager.ok()) return base::Error::Wrap("get component state", manager.error);
  state::BufferWriter writer;
  if (base::Error err = manager.value->Save(writer)) {
    return base::Error::Wrap("get component state", err);
  }
  return writer.TakeBytes();
}

}  // namespace sondrel::bridge
