// Where the last queued change of each parameter sits in a full change queue,
// so that coalescing a change into it costs a lookup instead of a search of
// the whole queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zarnek::process {

struct ParameterChange;

// The index keeps its table in storage lent by its owner (the change queue's
// sorting scratch, idle while a block collects changes), so it costs no
// memory of its own.
class LastChangeIndex {
 public:
  // [audio-thread] Forgets everything; the lent storage is free again.
  void Reset() { built_ = false; }
  bool Built() const { return built_; }
  // [audio-thread] Indexes the queue as it is: the last entry per parameter.
  // `table` must hold kBytesPerEntry bytes per queue entry, aligned for
  // 32-bit words, and is the index's until Reset.
  void Build(std::span<const ParameterChange> queue, std::span<std::byte> table);
  // [audio-thread] The queue position of the parameter's last entry, or -1.
  std::int64_t Find(std::uint32_t paramID) const;

  // Two slots per entry: the table is at most half full.
  static constexpr std::size_t kBytesPerEntry = 16;

 private:
  struct Slot {
    std::uint32_t paramID;
    std::uint32_t positionPlusOne;  // 0: the slot is free
  };
  std::size_t slotOf(std::uint32_t paramID) const;

  Slot* slots_ = nullptr;
  std::size_t mask_ = 0;  // the table's size (a power of two) minus one
  bool built_ = false;
};

}  // namespace zarnek::process
