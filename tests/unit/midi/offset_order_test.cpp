// Ordering a block's items by offset: stable, at any offset size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "midi/offset_order.h"

namespace zarnek::midi {
namespace {

// An order of items whose values are their positions in `offsets`, sorted.
void sortPositions(OffsetOrder& o, const std::vector<std::int32_t>& offsets) {
  // Clear drops what an earlier use left, and Sort runs once after the last Add, before anything
  // is read with ForEachIn.
  o.Clear();
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    // The value is the item's position, so items that share an offset can still be told apart and
    // the order of ties becomes visible.
    o.Add(offsets[i], static_cast<std::uint32_t>(i));
  }
  o.Sort();
}

// Positions in order over the whole range, each checked against its offset.
std::vector<std::size_t> order(const OffsetOrder& o, const std::vector<std::int32_t>& offsets) {
  std::vector<std::size_t> out;
  // The end lies beyond any 32-bit offset, so even 0x7FFFFFFF falls inside the range. The start is
  // 0, so this helper suits only lists without negative offsets.
  o.ForEachIn(0, std::int64_t{1} << 40, [&](std::int64_t offset, std::uint32_t i) {
    EXPECT_EQ(offset, offsets[i]);
    out.push_back(i);
  });
  return out;
}

// What a stable sort gives.
std::vector<std::size_t> expected(const std::vector<std::int32_t>& offsets) {
  std::vector<std::size_t> positions(offsets.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  // The comparison sees offsets alone, so ties keep their ascending positions: {10, 5, 10, 0}
  // gives 3, 1, 0, 2.
  std::stable_sort(positions.begin(), positions.end(),
                   [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
  return positions;
}

TEST(OffsetOrder, MatchesAStableSort) {
  std::vector<std::int32_t> descending;
  for (std::int32_t i = 0; i < 3000; ++i) descending.push_back(2999 - i);
  std::vector<std::int32_t> scattered;
  // The remainder takes at most 613 values, so 3000 items must contain many ties. The largest
  // product, 2999 * 7919, still fits in 32 bits.
  for (std::int32_t i = 0; i < 3000; ++i) scattered.push_back((i * 7919) % 613);
  // Several offsets sit on either side of a byte boundary, such as 255 and 256 or 0x00FFFFFF and
  // 0x01000000, where a sort that works byte by byte would show a mistake in carrying order across
  // passes.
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
    ASSERT_TRUE(o.Reserve(offsets.size()).Ok());
    sortPositions(o, offsets);
    EXPECT_EQ(order(o, offsets), expected(offsets)) << offsets.size() << " items";
  }
}

TEST(OffsetOrder, ARangeGivesTheEventsInsideIt) {
  OffsetOrder o;
  ASSERT_TRUE(o.Reserve(8).Ok());
  // Sorted, the offsets are 0, 63, 64, 64, 128, 200, which are the positions 1, 2, 0, 3, 5, 4. The
  // expectations below are slices of that list.
  sortPositions(o, {64, 0, 63, 64, 200, 128});
  auto in = [&](std::int64_t a, std::int64_t b) {
    std::vector<std::size_t> out;
    o.ForEachIn(a, b, [&](std::int64_t, std::uint32_t i) { out.push_back(i); });
    return out;
  };
  // The end is exclusive: both items at 64 are left to the next range, so adjoining blocks neither
  // repeat nor lose an item.
  EXPECT_EQ(in(0, 64), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(in(64, 128), (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(in(-5, 1), (std::vector<std::size_t>{1}));
  EXPECT_EQ(in(129, 200), (std::vector<std::size_t>{}));
  EXPECT_EQ(in(128, std::int64_t{1} << 33), (std::vector<std::size_t>{5, 4}));
  // Ranges that follow one another continue where the last stopped; an empty
  // or reversed range stops at its start, so the next range from its end
  // still finds its own items.
  EXPECT_EQ(in(0, 63), (std::vector<std::size_t>{1}));
  EXPECT_EQ(in(63, 65), (std::vector<std::size_t>{2, 0, 3}));
  EXPECT_EQ(in(130, 64), (std::vector<std::size_t>{}));
  EXPECT_EQ(in(64, 129), (std::vector<std::size_t>{0, 3, 5}));
  EXPECT_EQ(in(129, 129), (std::vector<std::size_t>{}));
  EXPECT_EQ(in(129, 201), (std::vector<std::size_t>{4}));
}

TEST(OffsetOrder, ValuesComeBackWholeBesideTheirOffsets) {
  OffsetOrder o;
  ASSERT_TRUE(o.Reserve(4).Ok());
  o.Clear();
  // Values with the top bit set show any sign extension or spill into the offset. At offset 5 the
  // larger value is added before 0, so a sort that also compared values would swap the two.
  o.Add(5, 0xFFFFFFFFu);
  o.Add(2, 0x80000000u);
  o.Add(5, 0);
  o.Add(0x7FFFFFFF, 7);
  o.Sort();
  std::vector<std::pair<std::int64_t, std::uint32_t>> seen;
  o.ForEachIn(0, std::int64_t{1} << 40,
              [&](std::int64_t offset, std::uint32_t value) { seen.emplace_back(offset, value); });
  EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::uint32_t>>{
                      {2, 0x80000000u}, {5, 0xFFFFFFFFu}, {5, 0}, {0x7FFFFFFF, 7}}));
  o.Clear();
  EXPECT_TRUE(o.Empty());
}

TEST(OffsetOrder, SortingWithinTheReserveDoesNotGrow) {
  OffsetOrder o;
  ASSERT_TRUE(o.Reserve(100).Ok());
  const std::size_t room = o.Capacity();
  std::vector<std::int32_t> offsets(100);
  // Offsets falling from 99 to 0 make Sort reorder the items, so the unchanged capacity covers the
  // sorting as well as the adding.
  for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = static_cast<int>(99 - i);
  sortPositions(o, offsets);
  EXPECT_EQ(o.Capacity(), room);
}

}  // namespace
}  // namespace zarnek::midi
