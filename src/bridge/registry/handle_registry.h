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

// A hold on a registered wrapper for one process call. Each slot has one
// process flag, taken with a single exchange: it keeps the wrapper alive
// like a counted hold and is also the instance's storage claim (see
// Component::UseStorageClaim), so a block needs one atomic read-modify-write
// in all. When someone else has the flag (a deactivation clearing the
// storage, or a host calling process twice at once), the hold is a counted
// one instead and the block goes unclaimed.
class ProcessHold {
 public:
  // Empty for an unknown or closed id.
  explicit ProcessHold(std::uint64_t id);
  ~ProcessHold();
  ProcessHold(const ProcessHold&) = delete;
  ProcessHold& operator=(const ProcessHold&) = delete;

  explicit operator bool() const { return wrapper_ != nullptr; }
  ComponentWrapper* operator->() const { return wrapper_; }
  // Whether the hold is the slot's process flag, and so the storage claim.
  bool Claimed() const { return flagged_ != nullptr; }

 private:
  ComponentRef::Slot* flagged_ = nullptr;
  ComponentWrapper* wrapper_ = nullptr;
  ComponentRef counted_;
};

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
