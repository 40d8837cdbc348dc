// Stable ordering by an unsigned rank (an offset from the lowest, say), in
// linear time and without allocating: least significant digit first counting
// passes through scratch and a counter table reserved beforehand. A digit is
// as wide as the table and the number of items allow, so the ranks of a block
// of offsets take one pass where bytewise passes would take two; a pass whose
// digit is the same for every item is skipped.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zarnek::base {

// [any-thread] The size of the counter table SortByRank needs for up to n
// items: a power of two, at least 256.
std::size_t RankCounters(std::size_t n);

// [any-thread] The digit width of a pass over n items with ranks of `bits`
// bits and a table of `counters` (as RankCounters gives).
unsigned RankDigitWidth(std::size_t n, unsigned bits, std::size_t counters);

// [any-thread] Orders items by rankOf(item), none above `largest`; items of
// equal rank keep their order. scratch has room for items.size() and counts
// is a table of RankCounters(room) entries, so nothing allocates.
template <class T, class Alloc, class RankOf>
void SortByRank(std::vector<T, Alloc>& items, std::vector<T, Alloc>& scratch,
                std::span<std::uint32_t> counts, std::uint64_t largest, RankOf rankOf) {
  const std::size_t n = items.size();
  const auto bits = static_cast<unsigned>(std::bit_width(largest));
  if (n < 2 || bits == 0) return;
  const unsigned width = RankDigitWidth(n, bits, counts.size());
  const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
  std::uint32_t* const count = counts.data();
  scratch.resize(n);  // within its room
  for (unsigned shift = 0; shift < bits; shift += width) {
    const auto digit = [&](const T& item) { return (rankOf(item) >> shift) & mask; };
    std::fill(count, count + mask + 1, 0u);
    const T* const in = items.data();
    for (std::size_t i = 0; i < n; ++i) ++count[digit(in[i])];
    if (count[digit(in[0])] == n) continue;
    std::uint32_t start = 0;
    for (std::size_t d = 0; d <= mask; ++d) {
      const std::uint32_t c = count[d];
      count[d] = start;
      start += c;
    }
    T* const out = scratch.data();
    for (std::size_t i = 0; i < n; ++i) out[count[digit(in[i])]++] = in[i];
    items.swap(scratch);
  }
}

}  // namespace zarnek::base
