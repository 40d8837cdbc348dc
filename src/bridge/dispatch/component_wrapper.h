// The per-instance record of the dispatch layer: the instance's core, its
// C-ABI object and handle id, and the host's component handler with the
// notifications made through it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>

#include "base/error.h"
#include "bridge/editor/parameter_push.h"

namespace zarnek::bridge {

class Component;
struct ComponentObject;

struct ComponentWrapper {
  explicit ComponentWrapper(std::unique_ptr<Component> core);
  ~ComponentWrapper();
  ComponentWrapper(const ComponentWrapper&) = delete;
  ComponentWrapper& operator=(const ComponentWrapper&) = delete;

  // Takes a reference to `handler` (may be null) and drops the one held before.
  void SetComponentHandler(void* handler);
  // Drops the held handler reference, if any.
  void ReleaseComponentHandler();
  // The handler with one extra reference the caller must release, or null.
  void* RetainComponentHandler();

  // Asks the host to restart the component for a latency change.
  void NotifyLatencyChanged();
  // Marks the host's document dirty; ErrNotImplemented without IComponentHandler2.
  base::Error MarkEditorDirty();
  // Reports one plug-in-side edit as a begin/perform/end gesture.
  void NotifyParamPerformEdit(std::uint32_t paramId, double value);
  // Parameter values changed on this thread in a host or editor call (only
  // `paramId`'s, when given): the open editors of this thread hear of them
  // now, the others with their next delivery. Every main-thread change of
  // values comes through here; the audio thread's are found by the editors'
  // delivery timers.
  void NotifyEditorsOfValues(std::optional<std::uint32_t> paramId = std::nullopt);  // [main-thread]

  const std::unique_ptr<Component> component;
  // The C-ABI object; cleared by the final release before the object is freed.
  std::atomic<ComponentObject*> handle{nullptr};
  std::uint64_t id = 0;
  // The views whose editors listen for parameter changes.
  EditorListeners editors;

 private:
  void* componentHandler_ = nullptr;
  std::shared_mutex handlerMu_;
};

}  // namespace zarnek::bridge
