// The per-instance record of the dispatch layer: the instance's core, its
// C-ABI object and handle id, and the host's component handler with the
// notifications made through it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>

#include "base/error.h"

namespace zarnek::bridge {

class Component;
struct ComponentObject;

struct componentWrapper {
  explicit componentWrapper(std::unique_ptr<Component> core);
  ~componentWrapper();
  componentWrapper(const componentWrapper&) = delete;
  componentWrapper& operator=(const componentWrapper&) = delete;

  // Takes a reference to `handler` (may be null) and drops the one held before.
  void setComponentHandler(void* handler);
  // Drops the held handler reference, if any.
  void releaseComponentHandler();
  // The handler with one extra reference the caller must release, or null.
  void* retainComponentHandler();

  // Asks the host to restart the component for a latency change.
  void notifyLatencyChanged();
  // Marks the host's document dirty; ErrNotImplemented without IComponentHandler2.
  base::Error markEditorDirty();
  // Reports one plug-in-side edit as a begin/perform/end gesture.
  void notifyParamPerformEdit(std::uint32_t paramId, double value);

  const std::unique_ptr<Component> component;
  // The C-ABI object; cleared by the final release before the object is freed.
  std::atomic<ComponentObject*> handle{nullptr};
  std::uint64_t id = 0;

 private:
  void* componentHandler_ = nullptr;
  std::shared_mutex handlerMu_;
};

}  // namespace zarnek::bridge
