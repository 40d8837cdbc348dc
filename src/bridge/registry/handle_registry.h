// The process-wide handle registry: handle ids to instance records.
//
// Lifetime invariant: a host calls an instance only through an object it holds
// a reference to, so no call can start after the final release from another
// thread. A call can still be running when the final release happens (a view
// dropping the last reference from inside a call, or a host racing its own
// release). Every dispatch call therefore holds a ComponentRef for its whole
// run: the slot's in-flight count (or, for a process call, its process flag)
// keeps the wrapper alive, the final release closes the slot (later lookups
// find no handle), and whoever drops the count to zero on a closed slot
// deletes the wrapper with its core and processor, unless a process call
// still has the flag: then that call deletes it on its way out.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace zarnek::bridge {

struct ComponentWrapper;

// A counted hold on a registered wrapper. While any ComponentRef to it exists
// the wrapper stays alive, even after its slot was closed.
class ComponentRef {
 public:
  ComponentRef() = default;
  ~ComponentRef() { Reset(); }
  ComponentRef(ComponentRef&& other) noexcept
      : slot_(std::exchange(other.slot_, nullptr)),
        wrapper_(std::exchange(other.wrapper_, nullptr)) {}
  ComponentRef& operator=(ComponentRef&& other) noexcept;
  ComponentRef(const ComponentRef&) = delete;
  ComponentRef& operator=(const ComponentRef&) = delete;

  explicit operator bool() const { return wrapper_ != nullptr; }
  ComponentWrapper* Get() const { return wrapper_; }
  ComponentWrapper* operator->() const { return wrapper_; }
  // Inline: an empty hold (most process calls carry one) has nothing to give back.
  void Reset() {
    if (slot_ != nullptr) release();
  }

  struct Slot;

 private:
  void release();
  friend class ProcessHold;
  friend ComponentRef GetComponent(std::uint64_t id);
  friend ComponentRef UnregisterComponent(std::uint64_t id);
  ComponentRef(Slot* slot, ComponentWrapper* wrapper) : slot_(slot), wrapper_(wrapper) {}
  Slot* slot_ = nullptr;
  ComponentWrapper* wrapper_ = nullptr;
};

// A process call's hold on a registered wrapper: the slot's process flag,
// taken with a single exchange. It keeps the wrapper alive like a counted
// hold and is also the instance's storage claim (see
// Component::UseStorageClaim), so a block needs one atomic read-modify-write
// in all. Empty for an unknown or closed id, and when someone else has the
// flag (a deactivation clearing the storage, or a host calling process twice
// at once): the caller then takes a counted hold and goes without the claim.
// It holds two pointers and nothing else, so a block keeps it in registers.
class ProcessHold {
 public:
  // Inline, with the slot below: every block takes one, and the call would
  // cost more than the common path.
  explicit ProcessHold(std::uint64_t id);
  ~ProcessHold();
  ProcessHold(const ProcessHold&) = delete;
  ProcessHold& operator=(const ProcessHold&) = delete;

  explicit operator bool() const { return wrapper_ != nullptr; }
  ComponentWrapper* Get() const { return wrapper_; }

 private:
  ComponentRef::Slot* slot_ = nullptr;
  ComponentWrapper* wrapper_ = nullptr;
};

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

// The slot table's shape, for the inline process hold; the registry itself
// lives in handle_registry.cpp.
namespace handle_slots {

// An id is the registration number above the slot number plus one:
// (n << kSlotBits) | (slot + 1). The registration number makes ids increase
// and never repeat; the slot part finds the slot without a search. The first
// id is 1.
inline constexpr unsigned kSlotBits = 24;
inline constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
inline constexpr std::uint64_t kMaxSlots = kSlotMask;  // slot + 1 must fit the field
inline constexpr std::uint64_t kOpen = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kChunkSize = 1024;
inline constexpr std::uint64_t kMaxChunks = (kMaxSlots + kChunkSize - 1) / kChunkSize;

// The published chunks, read without a lock. A chunk pointer is written once,
// under the registry's lock, before any slot inside it is used.
extern std::atomic<ComponentRef::Slot*> componentTable[kMaxChunks];

inline ComponentRef::Slot* SlotAt(std::uint64_t index) {
  ComponentRef::Slot* slots = componentTable[index / kChunkSize].load(std::memory_order_acquire);
  return slots == nullptr ? nullptr : &slots[index % kChunkSize];
}

inline ComponentRef::Slot* FindSlot(std::uint64_t id) {
  std::uint64_t part = id & kSlotMask;
  return part == 0 ? nullptr : SlotAt(part - 1);
}

// Deletes the wrapper of a slot whose deletion is pending, unless another
// caller already did.
void DeletePendingWrapper(ComponentRef::Slot& slot);

// Frees the process flag. A final release that found the flag held left the
// deletion to its holder.
inline void ReleaseProcessFlag(ComponentRef::Slot& slot) {
  slot.processing.store(false, std::memory_order_release);
  if (slot.deletePending.load(std::memory_order_acquire)) [[unlikely]] {
    DeletePendingWrapper(slot);
  }
}

}  // namespace handle_slots

inline ProcessHold::ProcessHold(std::uint64_t id) {
  ComponentRef::Slot* slot = handle_slots::FindSlot(id);
  if (slot == nullptr) return;
  if (slot->processing.exchange(true, std::memory_order_seq_cst)) [[unlikely]] {
    return;
  }
  // With the flag held the wrapper cannot be deleted nor the slot reused, so
  // an open slot serving this id stays this id's until the flag is freed.
  if ((slot->state.load(std::memory_order_seq_cst) & handle_slots::kOpen) != 0 &&
      slot->id.load(std::memory_order_relaxed) == id) [[likely]] {
    slot_ = slot;
    wrapper_ = slot->wrapper.load(std::memory_order_relaxed);
    return;
  }
  handle_slots::ReleaseProcessFlag(*slot);
}

inline ProcessHold::~ProcessHold() {
  if (slot_ != nullptr) handle_slots::ReleaseProcessFlag(*slot_);
}

// Registers the wrapper under a new id and takes ownership. Ids increase from 1
// and are never handed out twice; the slot behind an id is reused once its
// instance is gone, so memory stays flat however many instances a host makes.
// Returns 0 and leaves `wrapper` owned by the caller when the id space or the
// slots are exhausted; throws std::bad_alloc when a table chunk cannot be made.
std::uint64_t RegisterComponent(std::unique_ptr<ComponentWrapper>& wrapper);
// Closes the id: later lookups find nothing. The returned hold keeps the
// wrapper alive until the caller drops it; empty when the id was not live.
ComponentRef UnregisterComponent(std::uint64_t id);
// Lock-free lookup, safe on the audio thread; empty for an unknown or closed id.
ComponentRef GetComponent(std::uint64_t id);

}  // namespace zarnek::bridge
