// A block's items in sample offset order, stable for equal offsets, found in
// linear time and without allocating. Each item is a 32-bit value of the
// caller's choosing (a position in a list, or a whole packed note) kept with
// its offset in one key, so reading the order touches nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace zarnek::midi {

class OffsetOrder {
 public:
  OffsetOrder() = default;
  OffsetOrder(const OffsetOrder&) = delete;
  OffsetOrder& operator=(const OffsetOrder&) = delete;

  // [main-thread] Room for ordering up to n items.
  base::Error Reserve(std::size_t n);
  std::size_t Capacity() const { return keys_.capacity(); }
  std::size_t Size() const { return keys_.size(); }
  bool Empty() const { return keys_.empty(); }

  // [audio-thread] Starts a new order with no items.
  void Clear() {
    keys_.clear();
    next_ = 0;
    nextStart_ = 0;
    largest_ = 0;
    sorted_ = true;
  }
  // [audio-thread] Adds an item at a non-negative offset, within the room,
  // after Clear and before the ranges are read.
  void Add(std::int32_t offset, std::uint32_t value) {
    const auto at = static_cast<std::uint32_t>(offset);
    sorted_ = sorted_ && at >= largest_;
    largest_ = at > largest_ ? at : largest_;
    keys_.push_back(std::uint64_t{at} << 32 | value);
  }
  // [audio-thread] Orders the items by offset; equal offsets keep the order
  // they were added in.
  void Sort();
  // One item: its offset and value.
  struct Item {
    std::int64_t offset;
    std::uint32_t value;
  };
  // The sorted items of one range, to index.
  class Range {
   public:
    explicit Range(std::span<const std::uint64_t> keys) : keys_(keys) {}
    std::size_t Size() const { return keys_.size(); }
    Item operator[](std::size_t i) const {
      return {static_cast<std::int64_t>(keys_[i] >> 32), static_cast<std::uint32_t>(keys_[i])};
    }

   private:
    std::span<const std::uint64_t> keys_;
  };
  // [audio-thread] The sorted items whose offset is in [start, end), found
  // as ForEachIn finds them (continuing where the last range stopped).
  Range In(std::int64_t start, std::int64_t end) const {
    const std::size_t first = startOf(start);
    std::size_t i = first;
    while (i < keys_.size() && offsetAt(i) < end) ++i;
    next_ = i;
    nextStart_ = end > start ? end : start;  // an empty range stops at its start
    return Range(std::span<const std::uint64_t>(keys_.data() + first, i - first));
  }
  // [audio-thread] f(offset, value) for each sorted item whose offset is in
  // [start, end), in order. Ranges that follow one another, as sub-blocks
  // do, continue where the last one ended instead of searching.
  template <class F>
  void ForEachIn(std::int64_t start, std::int64_t end, F&& f) const {
    const Range range = In(start, end);
    for (std::size_t i = 0; i < range.Size(); ++i) {
      const Item item = range[i];
      f(item.offset, item.value);
    }
  }

 private:
  std::int64_t offsetAt(std::size_t i) const { return static_cast<std::int64_t>(keys_[i] >> 32); }
  // The first position with an offset of at least `offset`. Inline: every
  // sub-block asks it, nearly always where the last range ended, and there
  // the last range's stop is that position already (every item before it
  // lies before the range's end, the item at it at or beyond).
  std::size_t startOf(std::int64_t offset) const {
    return offset == nextStart_ ? next_ : lowerBound(offset);
  }
  std::size_t lowerBound(std::int64_t offset) const;

  std::vector<std::uint64_t> keys_;     // offset in the high half, value in the low
  std::vector<std::uint64_t> scratch_;  // as much room as keys_
  std::vector<std::uint32_t> counts_;   // the sort's counter table
  std::uint32_t largest_ = 0;           // the largest offset added
  bool sorted_ = true;                  // added in offset order
  mutable std::size_t next_ = 0;        // where the last range stopped
  mutable std::int64_t nextStart_ = 0;  // the range start next_ is the position of
};

}  // namespace zarnek::midi
