#include "framework/process/last_change_index.h"

#include <bit>

#include "framework/process/context.h"

namespace zarnek::process {

LastChangeIndex::LastChangeIndex(std::size_t capacity)
    : tableSize_(std::bit_ceil(2 * (capacity > 0 ? capacity : 1))) {
  // Written now (generation 0 is never current), so that the first block
  // that overfills its queue faults no page in.
  slots_.resize(tableSize_);
}

void LastChangeIndex::Reset() {
  built_ = false;
  if (++generation_ != 0) return;
  // Once every 2^32 resets: old stamps could look current again.
  for (Slot& slot : slots_) slot.generation = 0;
  generation_ = 1;
}

std::size_t LastChangeIndex::slotOf(std::uint32_t paramID) const {
  // Fibonacci hashing spreads consecutive IDs over the table.
  return static_cast<std::size_t>(paramID * 0x9E3779B9u) & (slots_.size() - 1);
}

void LastChangeIndex::Build(std::span<const ParameterChange> queue) {
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // The table is at most half full, so probing always ends.
    for (std::size_t s = slotOf(queue[i].paramID);; s = (s + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[s];
      if (slot.generation != generation_) {
        slot = {queue[i].paramID, generation_, static_cast<std::int64_t>(i)};
        break;
      }
      if (slot.paramID == queue[i].paramID) {
        slot.position = static_cast<std::int64_t>(i);
        break;
      }
    }
  }
  built_ = true;
}

std::int64_t LastChangeIndex::Find(std::uint32_t paramID) const {
  for (std::size_t s = slotOf(paramID);; s = (s + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[s];
    if (slot.generation != generation_) return -1;
    if (slot.paramID == paramID) return slot.position;
  }
}

}  // namespace zarnek::process
