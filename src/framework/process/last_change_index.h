// Where the last queued change of each parameter sits in a full change queue,
// so that coalescing a change into it costs a lookup instead of a search of
// the whole queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zarnek::process {

struct ParameterChange;

class LastChangeIndex {
 public:
  // Room for as many distinct parameters as a queue of `capacity` entries holds.
  explicit LastChangeIndex(std::size_t capacity);

  // [audio-thread] Forgets everything, in constant time.
  void Reset();
  bool Built() const { return built_; }
  // [audio-thread] Indexes the queue as it is: the last entry per parameter.
  void Build(std::span<const ParameterChange> queue);
  // [audio-thread] The queue position of the parameter's last entry, or -1.
  std::int64_t Find(std::uint32_t paramID) const;

 private:
  struct Slot {
    std::uint32_t paramID = 0;
    std::uint32_t generation = 0;  // the slot is in use when it equals generation_
    std::int64_t position = 0;
  };
  std::size_t slotOf(std::uint32_t paramID) const;

  // A power of two, at least twice the capacity.
  std::size_t tableSize_ = 0;
  std::vector<Slot> slots_;
  std::uint32_t generation_ = 1;
  bool built_ = false;
};

}  // namespace zarnek::process
