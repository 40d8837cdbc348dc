#include "base/rank_sort.h"

namespace zarnek::base {
namespace {

// Wider digits gain little: the table would outgrow the caches.
constexpr std::size_t kMostCounters = std::size_t{1} << 16;
constexpr std::size_t kLeastCounters = 256;

}  // namespace

std::size_t RankCounters(std::size_t n) {
  return std::bit_ceil(std::clamp(n, kLeastCounters, kMostCounters));
}

unsigned RankDigitWidth(std::size_t n, unsigned bits, std::size_t counters) {
  // No wider than the table, nor much wider than the items' count: clearing
  // and summing the counters costs as much as a pass over the items. The
  // passes share the rank's bits evenly.
  const auto tableBits = static_cast<unsigned>(std::bit_width(counters)) - 1;
  const auto itemBits = static_cast<unsigned>(std::bit_width(n));
  const unsigned widest = std::min(std::max(itemBits, 8u), tableBits);
  const unsigned passes = (bits + widest - 1) / widest;
  return (bits + passes - 1) / passes;
}

}  // namespace zarnek::base
