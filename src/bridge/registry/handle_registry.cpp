#include "bridge/registry/handle_registry.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "bridge/core/component_interface.h"
#include "bridge/dispatch/component_wrapper.h"

namespace zarnek::bridge {

namespace handle_slots {

std::atomic<ComponentRef::Slot*> componentTable[kMaxChunks];

void DeletePendingWrapper(ComponentRef::Slot& slot) {
  if (!slot.deletePending.exchange(false, std::memory_order_acq_rel)) return;
  delete slot.wrapper.load(std::memory_order_acquire);
  slot.wrapper.store(nullptr, std::memory_order_release);
}

}  // namespace handle_slots

namespace {

using namespace handle_slots;

constexpr std::uint64_t kMaxRegistrations = std::uint64_t{1} << (64 - kSlotBits);

// Released slots a registration inspects before it takes a new one; a slot
// still held by a running call is skipped and tried again later.
constexpr std::size_t kReuseProbes = 4;

using Slot = ComponentRef::Slot;

// Made on first use and never destroyed: std::mutex is not constant-initialised
// everywhere (MinGW-w64), and a load-time constructor may be the first to lock it.
std::mutex& componentsMu() {
  static auto* const mutex = new std::mutex;
  return *mutex;
}
// Guarded by componentsMu.
std::uint64_t registrations = 0;
std::uint64_t slotsMade = 0;
std::vector<std::uint64_t>* releasedSlots = nullptr;  // never destroyed, like the table

// Enters the slot if it is open; on success the caller holds one count.
ComponentWrapper* enter(Slot& slot) {
  std::uint64_t s = slot.state.load(std::memory_order_relaxed);
  while ((s & kOpen) != 0) {
    if (slot.state.compare_exchange_weak(s, s + 1, std::memory_order_acquire,
                                         std::memory_order_relaxed)) {
      return slot.wrapper.load(std::memory_order_relaxed);
    }
  }
  return nullptr;
}

// A slot is free once its last hold deleted the wrapper.
bool reusable(const Slot& slot) {
  return slot.state.load(std::memory_order_acquire) == 0 &&
         slot.wrapper.load(std::memory_order_acquire) == nullptr;
}

// A free slot: a released one when one of the last few is free, else a new
// one. kMaxSlots when every slot is taken. Called under componentsMu.
//
// A final release racing a process call on another thread can leave the
// deletion to neither; a probed slot whose flag is free again hands such a
// wrapper to `orphan`, for the caller to delete once the lock is released.
std::uint64_t takeSlot(std::unique_ptr<ComponentWrapper>& orphan) {
  std::vector<std::uint64_t>& released = *releasedSlots;
  std::size_t probes = released.size() < kReuseProbes ? released.size() : kReuseProbes;
  for (std::size_t i = 0; i < probes; ++i) {
    std::size_t at = released.size() - 1 - i;
    std::uint64_t index = released[at];
    Slot& slot = *SlotAt(index);
    if (!orphan && !slot.processing.load(std::memory_order_acquire) &&
        slot.deletePending.exchange(false, std::memory_order_acq_rel)) {
      orphan.reset(slot.wrapper.load(std::memory_order_acquire));
      slot.wrapper.store(nullptr, std::memory_order_release);
    }
    if (reusable(slot)) {
      released[at] = released.back();
      released.pop_back();
      return index;
    }
  }
  if (slotsMade == kMaxSlots) return kMaxSlots;
  std::uint64_t index = slotsMade;
  std::uint64_t chunk = index / kChunkSize;
  if (componentTable[chunk].load(std::memory_order_relaxed) == nullptr) {
    componentTable[chunk].store(new Slot[kChunkSize], std::memory_order_release);
  }
  return index;
}

}  // namespace

void ComponentRef::release() {
  Slot* slot = std::exchange(slot_, nullptr);
  wrapper_ = nullptr;
  // The last hold on a closed slot deletes the wrapper, its core and
  // processor, and then frees the slot for a later registration. A process
  // call that has the flag may still be inside: then it deletes the wrapper
  // on its way out (or, when the two pass each other on two threads, the
  // next registration that looks at the slot does).
  if (slot->state.fetch_sub(1, std::memory_order_seq_cst) == 1) {
    slot->deletePending.store(true, std::memory_order_seq_cst);
    if (!slot->processing.load(std::memory_order_seq_cst)) DeletePendingWrapper(*slot);
  }
}

ComponentRef& ComponentRef::operator=(ComponentRef&& other) noexcept {
  if (this != &other) {
    Reset();
    slot_ = std::exchange(other.slot_, nullptr);
    wrapper_ = std::exchange(other.wrapper_, nullptr);
  }
  return *this;
}

std::uint64_t RegisterComponent(std::unique_ptr<ComponentWrapper>& wrapper) {
  std::unique_ptr<ComponentWrapper> orphan;  // deleted after the lock is released
  std::lock_guard lock(componentsMu());
  if (releasedSlots == nullptr) releasedSlots = new std::vector<std::uint64_t>();
  if (registrations == kMaxRegistrations) return 0;
  // Room for every slot's release, so unregistering never allocates.
  if (releasedSlots->capacity() <= slotsMade) releasedSlots->reserve(2 * slotsMade + 64);
  std::uint64_t index = takeSlot(orphan);
  if (index == kMaxSlots) return 0;
  if (index == slotsMade) ++slotsMade;
  std::uint64_t id = (registrations++ << kSlotBits) | (index + 1);
  wrapper->id = id;
  Slot& slot = *SlotAt(index);
  // The core's storage claim is the slot's process flag, so that a process
  // call takes both with one exchange.
  if (wrapper->component != nullptr) wrapper->component->UseStorageClaim(slot.processing);
  slot.id.store(id, std::memory_order_relaxed);
  slot.wrapper.store(wrapper.release(), std::memory_order_relaxed);
  slot.state.store(kOpen, std::memory_order_release);  // the only place a slot opens
  return id;
}

ComponentRef UnregisterComponent(std::uint64_t id) {
  std::lock_guard lock(componentsMu());
  ComponentRef ref = GetComponent(id);
  if (!ref) return {};
  // Close the slot; the hold taken above keeps the wrapper for the caller.
  ref.slot_->state.fetch_and(~kOpen, std::memory_order_seq_cst);
  releasedSlots->push_back((id & kSlotMask) - 1);
  return ref;
}

ComponentRef GetComponent(std::uint64_t id) {
  Slot* slot = FindSlot(id);
  if (slot == nullptr) return {};
  ComponentWrapper* wrapper = enter(*slot);
  if (wrapper == nullptr) return {};
  ComponentRef ref(slot, wrapper);
  // While the hold is taken the slot cannot be reused, so its id is stable:
  // a stale id of an earlier instance in this slot finds nothing.
  if (slot->id.load(std::memory_order_relaxed) != id) return {};
  return ref;
}

}  // namespace zarnek::bridge
