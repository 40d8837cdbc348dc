// A write larger than one host call carries, from a mapping that costs no
// memory (POSIX mmap).
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <span>

#include "fake_host_stream.h"
#include "vst3/stream.h"

namespace zarnek::vst3 {
namespace {

using testing::FakeHostStream;

TEST(StreamWrapper, WriteRefusesMoreThanOneHostCallCarries) {
  // A readable mapping of 2 GiB + 1 bytes that costs no memory until touched.
  const std::size_t size = std::size_t{0x80000000};
  void* region = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  FakeHostStream fake;
  StreamWrapper w(fake.Get());
  auto r = w.Write(std::span(static_cast<const std::uint8_t*>(region), size));
  EXPECT_EQ(r.error.Sentinel(), &ErrInvalidLength);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(fake.writes, 0);
  munmap(region, size);
}

}  // namespace
}  // namespace zarnek::vst3
