#include "bridge/handle_registry.h"

#include <atomic>
#include <mutex>

#include "bridge/component_wrapper.h"

namespace sondrel::bridge {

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

}  // namespace sondrel::bridge
