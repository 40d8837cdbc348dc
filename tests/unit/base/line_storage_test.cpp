// Storage on cache lines of its own, and set-up storage written ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/line_allocator.h"
#include "base/prefault.h"

namespace zarnek::base {
namespace {

struct Lines {
  std::uintptr_t first;
  std::uintptr_t end;  // one past the last line
};

template <class T>
Lines linesOf(const T* data, std::size_t count) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t last = begin + count * sizeof(T);
  return {begin / kCacheLine, (last + kCacheLine - 1) / kCacheLine};
}

// Small lists made one after another, with plain allocations between them
// as other code makes them, never share a line with each other or with
// those allocations.
TEST(LineAllocator, SmallListsMadeOneAfterAnotherShareNoLine) {
  std::vector<std::vector<std::span<float>, LineAllocator<std::span<float>>>> views(6);
  std::vector<std::vector<std::uint8_t, LineAllocator<std::uint8_t>>> bytes(6);
  std::vector<std::unique_ptr<std::uint32_t>> plain;
  std::vector<Lines> taken;
  for (std::size_t i = 0; i < views.size(); ++i) {
    views[i].reserve(i % 3 + 1);  // 16 to 48 bytes
    plain.push_back(std::make_unique<std::uint32_t>(7));
    bytes[i].reserve(1 + 30 * i);  // 1 to 151 bytes
    plain.push_back(std::make_unique<std::uint32_t>(7));
    for (const Lines& l : {linesOf(views[i].data(), views[i].capacity()),
                           linesOf(bytes[i].data(), bytes[i].capacity())}) {
      taken.push_back(l);
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(views[i].data()) % kCacheLine, 0u) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes[i].data()) % kCacheLine, 0u) << i;
  }
  for (std::size_t a = 0; a < taken.size(); ++a) {
    for (std::size_t b = a + 1; b < taken.size(); ++b) {
      EXPECT_TRUE(taken[a].end <= taken[b].first || taken[b].end <= taken[a].first) << a << b;
    }
    for (const auto& p : plain) {
      const Lines mine = linesOf(p.get(), 1);
      EXPECT_TRUE(mine.end <= taken[a].first || taken[a].end <= mine.first) << a;
    }
  }
}

TEST(Prefault, KeepsTheElementsTheStorageAndItsPlace) {
  for (std::size_t room : {3u, 4u, 100u, 100000u}) {
    SCOPED_TRACE(room);
    std::vector<std::uint64_t> v = {1, 2, 3};
    v.reserve(room);
    const std::uint64_t* before = v.data();
    Prefault(v);
    EXPECT_EQ(v, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(v.capacity(), room);
    EXPECT_EQ(v.data(), before);
  }
}

}  // namespace
}  // namespace zarnek::base
