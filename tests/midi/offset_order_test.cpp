// Ordering a block's events by offset: stable, at any offset size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "midi/offset_order.h"

namespace sondrel::midi {
namespace {

std::vector<Event> withOffsets(const std::vector<std::int32_t>& offsets) {
  std::vector<Event> events;
  for (std::int32_t o : offsets) {
    Event e;
    // Only the offset is set, so events with equal offsets can be told apart only by their
    // position in the list, which is what the tests compare.
    e.Offset = o;
    events.push_back(e);
  }
  return events;
}

// Positions in order over the whole range.
std::vector<std::size_t> order(const OffsetOrder& o) {
  std::vector<std::size_t> out;
  // The upper end, 2^40, lies above any 32-bit offset, so even 0x7FFFFFFF falls inside; a negative
  // offset would be left out, and the cases hold none.
  o.ForEachIn(0, std::int64_t{1} << 40, [&](std::size_t i) { out.push_back(i); });
  return out;
}

// What a stable sort gives.
std::vector<std::size_t> expected(const std::vector<std::int32_t>& offsets) {
  std::vector<std::size_t> positions(offsets.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  // Sorts positions rather than offsets, so ties stay visible: {10, 5, 10, 0} gives 3, 1, 0, 2,
  // with the two tens in list order.
  std::stable_sort(positions.begin(), positions.end(),
                   [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
  return positions;
}

TEST(OffsetOrder, MatchesAStableSort) {
  std::vector<std::int32_t> descending;
  for (std::int32_t i = 0; i < 3000; ++i) descending.push_back(2999 - i);
  std::vector<std::int32_t> scattered;
  // Positions 613 apart get the same offset, so each value occurs four or five times and stability
  // is tested on far-apart ties.
  for (std::int32_t i = 0; i < 3000; ++i) scattered.push_back((i * 7919) % 613);
  // Neighbours such as 255 and 256, or 0x00FFFFFF and 0x01000000, differ across a byte boundary,
  // so an order that ignored the higher bytes would fail here.
  const std::vector<std::vector<std::int32_t>> cases = {
      {},
      {5},
      {0, 0, 0},
      {1, 2, 3, 3, 9},
      {10, 5, 10, 0},
      {300, 2, 256, 255, 1 << 16, (1 << 16) - 1, 2},
      {0x7FFFFFFF, 0, 0x01000000, 0x00FFFFFF, 0x7FFFFFFF, 3},
      descending,
      scattered,
  };
  for (const std::vector<std::int32_t>& offsets : cases) {
    OffsetOrder o;
    ASSERT_TRUE(o.Reserve(offsets.size()).ok());
    std::vector<Event> events = withOffsets(offsets);
    o.Sort(events);
    EXPECT_EQ(order(o), expected(offsets)) << offsets.size() << " events";
  }
}

TEST(OffsetOrder, ARangeGivesTheEventsInsideIt) {
  OffsetOrder o;
  ASSERT_TRUE(o.Reserve(8).ok());
  std::vector<Event> events = withOffsets({64, 0, 63, 64, 200, 128});
  o.Sort(events);
  auto in = [&](std::int64_t a, std::int64_t b) {
    std::vector<std::size_t> out;
    o.ForEachIn(a, b, [&](std::size_t i) { out.push_back(i); });
    return out;
  };
  // The end is exclusive: 63 at position 2 is in, while both events at 64 wait for the next range,
  // so adjoining ranges give no event twice.
  EXPECT_EQ(in(0, 64), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(in(64, 128), (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(in(-5, 1), (std::vector<std::size_t>{1}));
  EXPECT_EQ(in(129, 200), (std::vector<std::size_t>{}));
  // Results follow offset, not list position: 128 at position 5 comes before 200 at position 4.
  EXPECT_EQ(in(128, std::int64_t{1} << 33), (std::vector<std::size_t>{5, 4}));
}

TEST(OffsetOrder, SortingWithinTheReserveDoesNotGrow) {
  OffsetOrder o;
  ASSERT_TRUE(o.Reserve(100).ok());
  // Compared with itself later rather than with 100, since a reserve may make more room than asked
  // for.
  const std::size_t room = o.Capacity();
  std::vector<Event> events = withOffsets(std::vector<std::int32_t>(100, 0));
  for (std::size_t i = 0; i < events.size(); ++i) events[i].Offset = static_cast<int>(99 - i);
  o.Sort(events);
  EXPECT_EQ(o.Capacity(), room);
}

}  // namespace
}  // namespace sondrel::midi
