#include "midi/offset_order.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "base/prefault.h"
#include "base/rank_sort.h"

namespace zarnek::midi {

inline constexpr base::ErrorDef ErrOrderStorage{"event order storage could not be reserved"};

base::Error OffsetOrder::Reserve(std::size_t n) {
  try {
    keys_.reserve(n);
    scratch_.reserve(n);
    counts_.resize(base::RankCounters(n));
    // Written now, so that the first blocks that fill it fault no page in.
    base::Prefault(keys_);
    base::Prefault(scratch_);
  } catch (const std::bad_alloc&) {
    return ErrOrderStorage;
  } catch (const std::length_error&) {
    return ErrOrderStorage;
  }
  return {};
}

void OffsetOrder::Sort() {
  // The items may move: ranges are searched afresh.
  next_ = 0;
  nextStart_ = 0;
  if (sorted_) return;
  base::SortByRank(keys_, scratch_, counts_, largest_, [](std::uint64_t k) { return k >> 32; });
  sorted_ = true;
}

std::size_t OffsetOrder::lowerBound(std::int64_t offset) const {
  if (offset <= 0) return 0;
  // A zero value half makes this the smallest key at that offset, so the search lands on its first
  // item. The cap keeps the shift within 64 bits.
  auto key = static_cast<std::uint64_t>(std::min<std::int64_t>(offset, 0xFFFFFFFF)) << 32;
  return static_cast<std::size_t>(std::lower_bound(keys_.begin(), keys_.end(), key) -
                                  keys_.begin());
}

}  // namespace zarnek::midi
