#include "bridge/registry/handle_registry.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "bridge/core/component_interface.h"
#include "bridge/dispatch/component_wrapper.h"

namespace zarnek::bridge {

// One slot per live instance, reused after the instance is gone. `state` holds
// the open bit and the number of calls in flight; `id` is the id the slot
// currently serves. Each slot has a cache line of its own, so instances called
// on different threads never write the same line. Slots live in chunks that
// are never moved or freed, so a lookup racing a registration or a release
// only ever reads valid memory.
struct alignas(64) ComponentRef::Slot {
  std::atomic<ComponentWrapper*> wrapper{nullptr};
  std::atomic<std::uint64_t> state{0};
  std::atomic<std::uint64_t> id{0};
  // The process flag: one holder at a time (see ProcessHold).
  std::atomic<bool> processing{false};
  // Set once the slot is closed and its count is zero: the wrapper is to be
  // deleted by whoever sees this with the flag free.
  std::atomic<bool> deletePending{false};
};

namespace {

// An id is the registration number above the slot number plus one:
// (n << kSlotBits) | (slot + 1). The registration number makes ids increase
// and never repeat; the slot part finds the slot without a search. The first
// id is 1.
constexpr unsigned kSlotBits = 24;
constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
constexpr std::uint64_t kMaxSlots = kSlotMask;  // slot + 1 must fit the field
constexpr std::uint64_t kMaxRegistrations = std::uint64_t{1} << (64 - kSlotBits);

constexpr std::uint64_t kOpen = std::uint64_t{1} << 63;
constexpr std::uint64_t kChunkSize = 1024;
constexpr std::uint64_t kMaxChunks = (kMaxSlots + kChunkSize - 1) / kChunkSize;
// Released slots a registration inspects before it takes a new one; a slot
// still held by a running call is skipped and tried again later.
constexpr std::size_t kReuseProbes = 4;

using Slot = ComponentRef::Slot;

// componentTable: the published chunks, read without a lock. A chunk pointer
// is written once, under componentsMu, before any slot inside it is used.
std::atomic<Slot*> componentTable[kMaxChunks];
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

Slot* slotAt(std::uint64_t index) {
  Slot* slots = componentTable[index / kChunkSize].load(std::memory_order_acquire);
  return slots == nullptr ? nullptr : &slots[index % kChunkSize];
}

Slot* findSlot(std::uint64_t id) {
  std::uint64_t part = id & kSlotMask;
  return part == 0 ? nullptr : slotAt(part - 1);
}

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

// Deletes the wrapper of a slot whose deletion is pending, unless another
// caller already did.
void deletePendingWrapper(Slot& slot) {
  if (!slot.deletePending.exchange(false, std::memory_order_acq_rel)) return;
  delete slot.wrapper.load(std::memory_order_acquire);
  slot.wrapper.store(nullptr, std::memory_order_release);
}

// Frees the process flag. A final release that found the flag held left the
// deletion to its holder.
void releaseProcessFlag(Slot& slot) {
  slot.processing.store(false, std::memory_order_release);
  if (slot.deletePending.load(std::memory_order_acquire)) deletePendingWrapper(slot);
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
    Slot& slot = *slotAt(index);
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
    if (!slot->processing.load(std::memory_order_seq_cst)) deletePendingWrapper(*slot);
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
  Slot& slot = *slotAt(index);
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

ProcessHold::ProcessHold(std::uint64_t id) {
  Slot* slot = findSlot(id);
  if (slot == nullptr) return;
  if (slot->processing.exchange(true, std::memory_order_seq_cst)) {
    counted_ = GetComponent(id);
    wrapper_ = counted_.Get();
    return;
  }
  // With the flag held the wrapper cannot be deleted nor the slot reused, so
  // an open slot serving this id stays this id's until the flag is freed.
  if ((slot->state.load(std::memory_order_seq_cst) & kOpen) != 0 &&
      slot->id.load(std::memory_order_relaxed) == id) {
    flagged_ = slot;
    wrapper_ = slot->wrapper.load(std::memory_order_relaxed);
    return;
  }
  releaseProcessFlag(*slot);
}

ProcessHold::~ProcessHold() {
  if (flagged_ != nullptr) releaseProcessFlag(*flagged_);
}

ComponentRef GetComponent(std::uint64_t id) {
  Slot* slot = findSlot(id);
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
