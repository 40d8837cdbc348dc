#include "midi/offset_order.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

namespace sondrel::midi {

inline constexpr base::ErrorDef ErrOrderStorage{"event order storage could not be reserved"};

base::Error OffsetOrder::Reserve(std::size_t n) {
  try {
    keys_.reserve(n);
    scratch_.reserve(n);
  } catch (const std::bad_alloc&) {
    return ErrOrderStorage;
  } catch (const std::length_error&) {
    return ErrOrderStorage;
  }
  return {};
}

void OffsetOrder::Sort(std::span<const Event> events) {
  // Hosts pass an empty list most blocks; an empty order stays as it is.
  if (events.empty() && keys_.empty()) return;
  keys_.clear();
  next_ = 0;
  std::uint32_t largest = 0;
  bool sorted = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    auto offset = static_cast<std::uint32_t>(events[i].Offset);
    sorted = sorted && (i == 0 || offset >= (keys_.back() >> 32));
    largest = std::max(largest, offset);
    keys_.push_back(std::uint64_t{offset} << 32 | i);
  }
  if (sorted) return;
  // Least significant byte first; each pass is stable, so equal offsets keep
  // the position order the keys started in.
  scratch_.resize(keys_.size());
  for (unsigned shift = 32; shift < 64 && (std::uint64_t{largest} << 32 >> shift) != 0;
       shift += 8) {
    std::array<std::size_t, 257> start{};
    for (std::uint64_t k : keys_) ++start[((k >> shift) & 0xFF) + 1];
    for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (std::uint64_t k : keys_) scratch_[start[(k >> shift) & 0xFF]++] = k;
    keys_.swap(scratch_);
  }
}

std::size_t OffsetOrder::startOf(std::int64_t offset) const {
  bool continues = next_ <= keys_.size() && (next_ == 0 || offsetAt(next_ - 1) < offset) &&
                   (next_ == keys_.size() || offsetAt(next_) >= offset);
  return continues ? next_ : lowerBound(offset);
}

std::size_t OffsetOrder::lowerBound(std::int64_t offset) const {
  if (offset <= 0) return 0;
  auto key = static_cast<std::uint64_t>(std::min<std::int64_t>(offset, 0xFFFFFFFF)) << 32;
  return static_cast<std::size_t>(std::lower_bound(keys_.begin(), keys_.end(), key) -
                                  keys_.begin());
}

}  // namespace sondrel::midi
