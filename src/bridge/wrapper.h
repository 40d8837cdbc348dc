// The per-instance dispatch record (componentWrapper), the process-wide handle
// registry that maps handle ids to it, and the calls back into the host.
//
// Lifetime invariant: a host calls an instance only through an object it holds
// a reference to, so no call can start after the final release from another
// thread. A call can still be running when the final release happens (a view
// dropping the last reference from inside a call, or a host racing its own
// release). Every dispatch call therefore holds a ComponentRef for its whole
// run: the slot's in-flight count keeps the wrapper alive, the final release
// closes the slot (later lookups find no handle), and whoever drops the count
// to zero on a closed slot deletes the wrapper with its core and processor.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "vst3/types.h"

namespace sondrel::bridge {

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
  // Reports a host call the dispatch layer serves itself to the core's observer.
  void traceHostCall(std::string_view method, std::int64_t arg);

  const std::unique_ptr<Component> component;
  // The C-ABI object; cleared by the final release before the object is freed.
  std::atomic<ComponentObject*> handle{nullptr};
  std::uint64_t id = 0;

 private:
  void* componentHandler_ = nullptr;
  std::shared_mutex handlerMu_;
};

// A counted hold on a registered wrapper. While any ComponentRef to it exists
// the wrapper stays alive, even after its slot was closed.
class ComponentRef {
 public:
  ComponentRef() = default;
  ~ComponentRef() { reset(); }
  ComponentRef(ComponentRef&& other) noexcept
      : slot_(std::exchange(other.slot_, nullptr)),
        wrapper_(std::exchange(other.wrapper_, nullptr)) {}
  ComponentRef& operator=(ComponentRef&& other) noexcept;
  ComponentRef(const ComponentRef&) = delete;
  ComponentRef& operator=(const ComponentRef&) = delete;

  explicit operator bool() const { return wrapper_ != nullptr; }
  componentWrapper* get() const { return wrapper_; }
  componentWrapper* operator->() const { return wrapper_; }
  void reset();

  struct Slot;

 private:
  friend ComponentRef getComponent(std::uint64_t id);
  friend ComponentRef unregisterComponent(std::uint64_t id);
  ComponentRef(Slot* slot, componentWrapper* wrapper) : slot_(slot), wrapper_(wrapper) {}
  Slot* slot_ = nullptr;
  componentWrapper* wrapper_ = nullptr;
};

// Registers the wrapper under the next id (from 1, never reused) and takes
// ownership. Returns 0 and leaves `wrapper` owned by the caller when the id
// space is exhausted; throws std::bad_alloc when a table chunk cannot be made.
std::uint64_t registerComponent(std::unique_ptr<componentWrapper>& wrapper);
// Closes the id: later lookups find nothing. The returned hold keeps the
// wrapper alive until the caller drops it; empty when the id was not live.
ComponentRef unregisterComponent(std::uint64_t id);
// Lock-free lookup, safe on the audio thread; empty for an unknown or closed id.
ComponentRef getComponent(std::uint64_t id);

// The result code of a core outcome: any error is kResultFalse.
inline vst3::tresult resultOf(const base::Error& err) {
  return err ? vst3::kResultFalse : vst3::kResultOk;
}

// Host callbacks on host objects given by address; each tolerates a null
// object, table or slot with the neutral answer.
extern "C" {
std::int32_t componentHandler_beginEdit(void* handler, std::uint32_t paramId);
std::int32_t componentHandler_performEdit(void* handler, std::uint32_t paramId, double value);
std::int32_t componentHandler_endEdit(void* handler, std::uint32_t paramId);
void componentHandler_latencyChanged(void* handler);
std::int32_t componentHandler_setDirty(void* handler);
void funknown_addRef(void* object);
void funknown_release(void* object);

// Final release: closes the id, terminates the core, releases the handler.
void BridgeReleaseComponent(std::uint64_t id);
}

}  // namespace sondrel::bridge
