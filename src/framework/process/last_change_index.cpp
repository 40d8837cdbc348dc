#include "framework/process/last_change_index.h"

#include <bit>
#include <memory>

#include "framework/process/context.h"

namespace zarnek::process {

std::size_t LastChangeIndex::slotOf(std::uint32_t paramID) const {
  // Fibonacci hashing spreads consecutive IDs over the table.
  return static_cast<std::size_t>(paramID * 0x9E3779B9u) & mask_;
}

void LastChangeIndex::Build(std::span<const ParameterChange> queue, std::span<std::byte> table) {
  // The largest power of two of slots the storage holds: more than the
  // queue's entries (it holds two per entry), so probing always ends.
  const std::size_t size = std::bit_floor(table.size() / sizeof(Slot));
  slots_ = std::uninitialized_value_construct_n(reinterpret_cast<Slot*>(table.data()), size) - size;
  mask_ = size - 1;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    for (std::size_t s = slotOf(queue[i].paramID);; s = (s + 1) & mask_) {
      Slot& slot = slots_[s];
      if (slot.positionPlusOne == 0 || slot.paramID == queue[i].paramID) {
        slot = {queue[i].paramID, static_cast<std::uint32_t>(i + 1)};
        break;
      }
    }
  }
  built_ = true;
}

std::int64_t LastChangeIndex::Find(std::uint32_t paramID) const {
  for (std::size_t s = slotOf(paramID);; s = (s + 1) & mask_) {
    const Slot& slot = slots_[s];
    if (slot.positionPlusOne == 0) return -1;
    if (slot.paramID == paramID) return static_cast<std::int64_t>(slot.positionPlusOne) - 1;
  }
}

}  // namespace zarnek::process
