#include "bridge/wrapper.h"

#include <mutex>
#include <string>

#include "base/diagnostics.h"
#include "bridge/component.h"
#include "bridge/component_interface.h"
#include "bridge/guard.h"
#include "vst3/constants.h"
#include "vst3/iids.h"
#include "vst3/interfaces.h"

namespace sondrel::bridge {

componentWrapper::componentWrapper(std::unique_ptr<Component> core) : component(std::move(core)) {}

// The final release has already dropped the handler; this is the safety net
// for a wrapper destroyed without one (a creation that failed half-way).
componentWrapper::~componentWrapper() { releaseComponentHandler(); }

void componentWrapper::setComponentHandler(void* handler) {
  if (handler != nullptr) funknown_addRef(handler);
  void* previous;
  {
    std::unique_lock lock(handlerMu_);
    previous = std::exchange(componentHandler_, handler);
  }
  if (previous != nullptr) funknown_release(previous);
}

void componentWrapper::releaseComponentHandler() {
  void* previous;
  {
    std::unique_lock lock(handlerMu_);
    previous = std::exchange(componentHandler_, nullptr);
  }
  if (previous != nullptr) funknown_release(previous);
}

void* componentWrapper::retainComponentHandler() {
  std::shared_lock lock(handlerMu_);
  if (componentHandler_ != nullptr) funknown_addRef(componentHandler_);
  return componentHandler_;
}

namespace {
// Releases a handler reference taken by retainComponentHandler on every way out.
struct RetainedHandler {
  explicit RetainedHandler(void* h) : handler(h) {}
  ~RetainedHandler() {
    if (handler != nullptr) funknown_release(handler);
  }
  RetainedHandler(const RetainedHandler&) = delete;
  RetainedHandler& operator=(const RetainedHandler&) = delete;
  void* handler;
};
}  // namespace

void componentWrapper::notifyLatencyChanged() {
  RetainedHandler retained(retainComponentHandler());
  if (retained.handler == nullptr) return;
  componentHandler_latencyChanged(retained.handler);
}

base::Error componentWrapper::markEditorDirty() {
  RetainedHandler retained(retainComponentHandler());
  if (retained.handler == nullptr) return vst3::ErrNotImplemented;
  if (componentHandler_setDirty(retained.handler) != vst3::kResultOk) {
    return vst3::ErrNotImplemented;
  }
  return {};
}

void componentWrapper::notifyParamPerformEdit(std::uint32_t paramId, double value) {
  RetainedHandler retained(retainComponentHandler());
  if (retained.handler == nullptr) return;
  componentHandler_beginEdit(retained.handler, paramId);
  componentHandler_performEdit(retained.handler, paramId, value);
  componentHandler_endEdit(retained.handler, paramId);
}

void componentWrapper::traceHostCall(std::string_view method, std::int64_t arg) {
  auto* core = dynamic_cast<componentImpl*>(component.get());
  if (core == nullptr || !core->observesHostCalls()) return;
  core->reportHostCall(method, {arg, 0, 0}, 0);
}

// ---- host callbacks ----

namespace {
const vst3::IComponentHandlerVtbl* handlerTable(void* handler) {
  return handler == nullptr ? nullptr : static_cast<vst3::IComponentHandler*>(handler)->lpVtbl;
}
}  // namespace

extern "C" {

std::int32_t componentHandler_beginEdit(void* handler, std::uint32_t paramId) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->beginEdit == nullptr) return vst3::kResultFalse;
  return table->beginEdit(static_cast<vst3::IComponentHandler*>(handler), paramId);
}

std::int32_t componentHandler_performEdit(void* handler, std::uint32_t paramId, double value) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->performEdit == nullptr) return vst3::kResultFalse;
  return table->performEdit(static_cast<vst3::IComponentHandler*>(handler), paramId, value);
}

std::int32_t componentHandler_endEdit(void* handler, std::uint32_t paramId) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->endEdit == nullptr) return vst3::kResultFalse;
  return table->endEdit(static_cast<vst3::IComponentHandler*>(handler), paramId);
}

void componentHandler_latencyChanged(void* handler) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->restartComponent == nullptr) return;
  table->restartComponent(static_cast<vst3::IComponentHandler*>(handler), vst3::kLatencyChanged);
}

std::int32_t componentHandler_setDirty(void* handler) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->queryInterface == nullptr) return vst3::kNotImplemented;
  void* obtained = nullptr;
  if (table->queryInterface(static_cast<vst3::IComponentHandler*>(handler),
                            vst3::AsChar8(vst3::IID_IComponentHandler2),
                            &obtained) != vst3::kResultOk ||
      obtained == nullptr) {
    return vst3::kNotImplemented;
  }
  auto* handler2 = static_cast<vst3::IComponentHandler2*>(obtained);
  std::int32_t result = vst3::kNotImplemented;
  if (handler2->lpVtbl != nullptr && handler2->lpVtbl->setDirty != nullptr) {
    result = handler2->lpVtbl->setDirty(handler2, 1);
  }
  funknown_release(obtained);
  return result;
}

void funknown_addRef(void* object) {
  auto* unknown = static_cast<vst3::FUnknown*>(object);
  if (unknown == nullptr || unknown->lpVtbl == nullptr || unknown->lpVtbl->addRef == nullptr) {
    return;
  }
  unknown->lpVtbl->addRef(unknown);
}

void funknown_release(void* object) {
  auto* unknown = static_cast<vst3::FUnknown*>(object);
  if (unknown == nullptr || unknown->lpVtbl == nullptr || unknown->lpVtbl->release == nullptr) {
    return;
  }
  unknown->lpVtbl->release(unknown);
}

}  // extern "C"

// ---- handle registry ----

// One slot per id ever issued. `state` holds the open bit and the number of
// calls in flight; slots live in chunks that are never moved or freed, so a
// lookup racing a registration or a release only ever reads valid memory.
struct ComponentRef::Slot {
  std::atomic<componentWrapper*> wrapper{nullptr};
  std::atomic<std::uint64_t> state{0};
};

namespace {

constexpr std::uint64_t kOpen = std::uint64_t{1} << 63;
constexpr std::uint64_t kChunkSize = 1024;
constexpr std::uint64_t kMaxChunks = std::uint64_t{1} << 16;

using Slot = ComponentRef::Slot;

// componentTable: the published chunks, read without a lock. A chunk pointer
// is written once, under componentsMu, before any id inside it is issued.
std::atomic<Slot*> componentTable[kMaxChunks];
constinit std::mutex componentsMu;
std::uint64_t nextID = 1;  // guarded by componentsMu

Slot* findSlot(std::uint64_t id) {
  if (id == 0) return nullptr;
  std::uint64_t chunk = id / kChunkSize;
  if (chunk >= kMaxChunks) return nullptr;
  Slot* slots = componentTable[chunk].load(std::memory_order_acquire);
  return slots == nullptr ? nullptr : &slots[id % kChunkSize];
}

// Stores the wrapper into its slot and opens it (the only place a slot opens).
void storeComponent(Slot& slot, componentWrapper* wrapper) {
  slot.wrapper.store(wrapper, std::memory_order_relaxed);
  slot.state.store(kOpen, std::memory_order_release);
}

// Enters the slot if it is open; on success the caller holds one count.
componentWrapper* enter(Slot& slot) {
  std::uint64_t s = slot.state.load(std::memory_order_relaxed);
  while ((s & kOpen) != 0) {
    if (slot.state.compare_exchange_weak(s, s + 1, std::memory_order_acquire,
                                         std::memory_order_relaxed)) {
      return slot.wrapper.load(std::memory_order_relaxed);
    }
  }
  return nullptr;
}

}  // namespace

void ComponentRef::reset() {
  Slot* slot = std::exchange(slot_, nullptr);
  componentWrapper* wrapper = std::exchange(wrapper_, nullptr);
  if (slot == nullptr) return;
  // The last hold on a closed slot deletes the wrapper, its core and processor.
  if (slot->state.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    slot->wrapper.store(nullptr, std::memory_order_relaxed);
    delete wrapper;
  }
}

ComponentRef& ComponentRef::operator=(ComponentRef&& other) noexcept {
  if (this != &other) {
    reset();
    slot_ = std::exchange(other.slot_, nullptr);
    wrapper_ = std::exchange(other.wrapper_, nullptr);
  }
  return *this;
}

std::uint64_t registerComponent(std::unique_ptr<componentWrapper>& wrapper) {
  std::lock_guard lock(componentsMu);
  std::uint64_t id = nextID;
  std::uint64_t chunk = id / kChunkSize;
  if (chunk >= kMaxChunks) return 0;
  if (componentTable[chunk].load(std::memory_order_relaxed) == nullptr) {
    componentTable[chunk].store(new Slot[kChunkSize], std::memory_order_release);
  }
  nextID = id + 1;
  wrapper->id = id;
  storeComponent(componentTable[chunk].load(std::memory_order_relaxed)[id % kChunkSize],
                 wrapper.release());
  return id;
}

ComponentRef unregisterComponent(std::uint64_t id) {
  std::lock_guard lock(componentsMu);
  Slot* slot = findSlot(id);
  if (slot == nullptr) return {};
  componentWrapper* wrapper = enter(*slot);
  if (wrapper == nullptr) return {};
  // Close the slot; the hold taken above keeps the wrapper for the caller.
  slot->state.fetch_and(~kOpen, std::memory_order_acq_rel);
  return ComponentRef(slot, wrapper);
}

ComponentRef getComponent(std::uint64_t id) {
  Slot* slot = findSlot(id);
  if (slot == nullptr) return {};
  componentWrapper* wrapper = enter(*slot);
  if (wrapper == nullptr) return {};
  return ComponentRef(slot, wrapper);
}

// ---- final release ----

extern "C" void BridgeReleaseComponent(std::uint64_t id) {
  recoverPanic<void>("BridgeReleaseComponent", [&] {
    if (id == 0) return;
    // Later calls with this id find nothing; the hold keeps the wrapper alive
    // for the steps below and for any call still running on it.
    ComponentRef ref = unregisterComponent(id);
    if (!ref) return;
    ref->handle.store(nullptr, std::memory_order_release);
    struct HandlerRelease {
      componentWrapper* wrapper;
      ~HandlerRelease() { wrapper->releaseComponentHandler(); }
    } handlerRelease{ref.get()};
    if (base::Error err = ref->component->Terminate()) {
      base::WriteToStderr("zarnek: terminate component on final release: " + err.Message() + "\n");
    }
  });
}

}  // namespace sondrel::bridge
