// The order of a block's events by sample offset, stable for equal offsets,
// found in linear time and without allocating: (offset, position) keys
// sorted by offset. The events stay where they are; the order is read
// through the keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "midi/events.h"

namespace sondrel::midi {

class OffsetOrder {
 public:
  OffsetOrder() = default;
  OffsetOrder(const OffsetOrder&) = delete;
  OffsetOrder& operator=(const OffsetOrder&) = delete;

  // [main-thread] Room for ordering up to n events.
  base::Error Reserve(std::size_t n);
  std::size_t Capacity() const { return keys_.capacity(); }

  // [audio-thread] Orders `events` (at most Capacity() of them, every offset
  // non-negative) by offset; equal offsets keep their positions' order.
  void Sort(std::span<const Event> events);
  // [audio-thread] Positions in `events` of the sorted events whose offset is
  // in [start, end), in order. Ranges that follow one another, as sub-blocks
  // do, continue where the last one ended instead of searching.
  template <class F>
  void ForEachIn(std::int64_t start, std::int64_t end, F&& f) const {
    std::size_t i = startOf(start);
    for (; i < keys_.size(); ++i) {
      if (static_cast<std::int64_t>(keys_[i] >> 32) >= end) break;
      f(static_cast<std::size_t>(keys_[i] & 0xFFFFFFFFu));
    }
    next_ = i;
  }

 private:
  std::int64_t offsetAt(std::size_t i) const { return static_cast<std::int64_t>(keys_[i] >> 32); }
  // The first position with an offset of at least `offset`.
  std::size_t startOf(std::int64_t offset) const;
  std::size_t lowerBound(std::int64_t offset) const;

  std::vector<std::uint64_t> keys_;     // offset in the high half, position in the low
  std::vector<std::uint64_t> scratch_;  // as much room as keys_
  std::vector<std::uint32_t> counts_;   // the sort's counter table
  mutable std::size_t next_ = 0;        // where the last range ended
};

}  // namespace sondrel::midi
