// Ordering by rank: stable, at any rank size, whatever digits the passes take.
#include "base/rank_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace zarnek::base {
namespace {

// The position records where an item stood in the input. The defaulted equality compares it too,
// so two items of equal rank that swap places no longer match the expected list.
struct Item {
  std::uint64_t rank;
  std::uint32_t position;
  friend bool operator==(const Item&, const Item&) = default;
};

std::vector<Item> items(const std::vector<std::uint64_t>& ranks) {
  std::vector<Item> out;
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    out.push_back({ranks[i], static_cast<std::uint32_t>(i)});
  }
  return out;
}

// rankAt is a plain function pointer, so a lambda passed here must capture nothing.
std::vector<std::uint64_t> generated(std::size_t n, std::uint64_t (*rankAt)(std::size_t)) {
  std::vector<std::uint64_t> ranks(n);
  for (std::size_t i = 0; i < n; ++i) ranks[i] = rankAt(i);
  return ranks;
}

TEST(SortByRank, MatchesAStableSort) {
  constexpr std::uint64_t kTop = std::numeric_limits<std::uint64_t>::max();
  std::mt19937_64 rng(7);
  std::vector<std::uint64_t> random(5000);
  // 5000 draws from 3000 possible ranks cannot all differ, so ties are certain.
  for (std::uint64_t& r : random) r = rng() % 3000;
  std::vector<std::uint64_t> wide(3000);
  // Shifting by 0 to 63 bits spreads the ranks over widths from a single bit up to all 64.
  for (std::uint64_t& r : wide) r = rng() >> (rng() % 64);
  struct Case {
    const char* name;
    std::vector<std::uint64_t> ranks;
    std::size_t room;  // what the table is sized for
  };
  // The room is chosen apart from the number of ranks: one list of 3000 descending ranks meets
  // counters sized for 16, while the list of 16384 gets a table of its own size.
  const Case cases[] = {
      {"none", {}, 16},
      {"one", {5}, 16},
      {"all equal", {3, 3, 3, 3}, 16},
      {"equal ranks keep their order", {2, 1, 2, 0, 1, 2}, 16},
      {"descending, one digit for the whole block",
       generated(16384, [](std::size_t i) { return std::uint64_t{16383 - i}; }), 16384},
      {"descending over a small table",
       generated(3000, [](std::size_t i) { return std::uint64_t{2999 - i}; }), 16},
      // The lowest byte is the same everywhere: a pass moves nothing.
      {"a constant digit",
       generated(600, [](std::size_t i) { return std::uint64_t{(599 - i) % 7} << 8 | 0x5A; }), 16},
      {"the largest ranks", {kTop, 0, kTop - 1, 1ULL << 63, kTop, 0xFFFFFFFF, 1ULL << 32}, 16},
      {"random with ties", random, 5000},
      {"random at every width", wide, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> sorted = items(c.ranks);
    std::vector<Item> expected = sorted;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Item& a, const Item& b) { return a.rank < b.rank; });
    // The scratch list is handed over with capacity for all items but a size of zero.
    std::vector<Item> scratch;
    scratch.reserve(sorted.size());
    std::vector<std::uint32_t> counts(RankCounters(c.room));
    // For an empty list max_element returns end(), which must not be dereferenced, so 0 is passed
    // instead.
    const std::uint64_t largest =
        sorted.empty() ? 0 : std::max_element(sorted.begin(), sorted.end(), [](auto& a, auto& b) {
                               return a.rank < b.rank;
                             })->rank;
    SortByRank(sorted, scratch, counts, largest, [](const Item& item) { return item.rank; });
    EXPECT_EQ(sorted, expected);
  }
}

}  // namespace
}  // namespace zarnek::base
