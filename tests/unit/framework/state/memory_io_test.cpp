/*
 * Reads three bytes through a two-byte buffer, then gathers separate writes into one vector,
 * checking the count that each call returns. The reader and the writer keep their place between
 * calls, so the order of the calls decides the expected values.
 */
#include "framework/state/memory_io.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarnek::state {
namespace {

TEST(BytesReader, ReadsInPiecesThenReportsTheEnd) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  BytesReader reader(bytes);
  std::uint8_t buffer[2];

  auto first = reader.Read(buffer);
  EXPECT_EQ(first.count, 2u);
  EXPECT_TRUE(first.error.Ok());
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 2);

  auto second = reader.Read(buffer);
  EXPECT_EQ(second.count, 1u);
  EXPECT_EQ(buffer[0], 3);

  auto end = reader.Read(buffer);
  EXPECT_EQ(end.count, 0u);
  // The reads of 2 and 1 bytes used up all three. Sentinel() is compared by address, so the error
  // must refer to that very object.
  EXPECT_EQ(end.error.Sentinel(), &base::ErrEndOfData);

  // An empty buffer is no read at all, not the end.
  auto none = reader.Read(std::span<std::uint8_t>());
  EXPECT_EQ(none.count, 0u);
  EXPECT_TRUE(none.error.Ok());
}

TEST(BufferWriter, CollectsEveryWrite) {
  BufferWriter writer;
  const std::uint8_t a[] = {1, 2};
  const std::uint8_t b[] = {3};
  EXPECT_EQ(writer.Write(a).count, 2u);
  EXPECT_EQ(writer.Write(std::span<const std::uint8_t>()).count, 0u);
  EXPECT_EQ(writer.Write(b).count, 1u);
  EXPECT_EQ(writer.Bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace zarnek::state
