// ReadBlob takes from a source exactly the bytes the blob at its front
// occupies, stops where the bytes so far cannot load, and refuses a blob
// longer than its limit only when the source really holds more.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "blob.h"
#include "framework/state/blob_extent.h"
#include "framework/state/memory_io.h"

namespace zarnek::state::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ExtentCase {
  const char* name;
  Bytes blob;
  // How many bytes of the blob ReadBlob returns: all of them, or the prefix
  // after which loading already fails.
  std::size_t kept;
  // The blob is cut short: only the source's end ends it.
  bool truncated = false;
};

Bytes withCustom(std::uint32_t version, Bytes custom) {
  Blob b;
  b.Header(version, 1).Record(0, 0.5).U32(1);
  if (version == 2) b.U64(custom.size());
  b.bytes.insert(b.bytes.end(), custom.begin(), custom.end());
  return b.bytes;
}

std::vector<ExtentCase> cases() {
  Bytes plain = Blob().Header(2, 2).Record(0, 0.5).Record(9, 1).U32(0).bytes;
  Bytes custom = withCustom(2, {1, 2, 3, 4, 5});
  Bytes badMagic = Blob().Text("ZARNEX").U32(2).U32(1).Record(0, 0.5).U32(0).bytes;
  Bytes badVersion = Blob().Header(3, 1).Record(0, 0.5).U32(0).bytes;
  Bytes negative = Blob().Header(2, 0xFFFFFFFF).Record(0, 0.5).U32(0).bytes;
  Bytes overLimit = Blob().Header(2, 0).U32(1).U64(67108865).U8(7).bytes;
  Bytes claimsMore = Blob().Header(2, 1000000).Record(0, 0.5).bytes;
  return {
      {"NoCustomBlock", plain, plain.size()},
      {"Version2CustomBlock", custom, custom.size()},
      {"BadMagic", badMagic, 14},
      {"BadVersion", badVersion, 14},
      {"NegativeCount", negative, 14},
      {"CustomLengthOverTheLimit", overLimit, 26},
      {"EndsInsideTheRecords", claimsMore, claimsMore.size(), true},
  };
}

class BlobExtent : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(BlobExtent, StopsWhereTheBlobEnds) {
  const ExtentCase& c = GetParam();
  Bytes source = c.blob;
  source.insert(source.end(), 1000, 0xAB);
  if (!c.truncated) {
    BytesReader reader(source);
    base::Result<Bytes> got = ReadBlob(reader, 1 << 20);
    ASSERT_TRUE(got.Ok()) << got.error.Message();
    EXPECT_EQ(got.value, Bytes(c.blob.begin(), c.blob.begin() + c.kept));
    EXPECT_EQ(reader.Remaining(), source.size() - c.kept) << "nothing after that is read";
  }
  BytesReader alone(c.blob);
  base::Result<Bytes> prefix = ReadBlob(alone, 1 << 20);
  ASSERT_TRUE(prefix.Ok()) << prefix.error.Message();
  EXPECT_EQ(prefix.value, Bytes(c.blob.begin(), c.blob.begin() + c.kept));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlobExtent, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlobExtent, AVersion1CustomBlockRunsToTheEnd) {
  Bytes blob = withCustom(1, {1, 2, 3, 4, 5, 6, 7});
  BytesReader reader(blob);
  base::Result<Bytes> got = ReadBlob(reader, 1 << 20);
  ASSERT_TRUE(got.Ok());
  EXPECT_EQ(got.value, blob);
}

// The limit counts the blob's bytes: a blob exactly at it is read whole; one
// that needs more, with more to come, is refused; a source that ends at the
// limit hands over what it holds.
TEST(BlobExtent, RefusesOnlyWhatReallyExceedsTheLimit) {
  Bytes custom = withCustom(2, Bytes(100, 1));
  {
    BytesReader reader(custom);
    base::Result<Bytes> got = ReadBlob(reader, custom.size());
    ASSERT_TRUE(got.Ok());
    EXPECT_EQ(got.value, custom);
  }
  {
    BytesReader reader(custom);
    EXPECT_TRUE(base::Is(ReadBlob(reader, custom.size() - 1).error, ErrStateTooLong));
  }
  Bytes v1 = withCustom(1, Bytes(100, 1));
  {
    BytesReader reader(v1);
    base::Result<Bytes> got = ReadBlob(reader, v1.size());
    ASSERT_TRUE(got.Ok());
    EXPECT_EQ(got.value, v1);
  }
  {
    BytesReader reader(v1);
    EXPECT_TRUE(base::Is(ReadBlob(reader, v1.size() - 1).error, ErrStateTooLong));
  }
}

// A reader that fails after its first bytes.
class FailingReader final : public base::ByteReader {
 public:
  base::StreamResult Read(std::span<std::uint8_t> buffer) override {
    if (calls_++ > 0) return {0, base::Error::New("device lost")};
    const std::size_t n = std::min<std::size_t>(buffer.size(), 6);
    for (std::size_t i = 0; i < n; ++i) buffer[i] = "ZARNEK"[i];
    return {n, base::Error()};
  }

 private:
  int calls_ = 0;
};

TEST(BlobExtent, AFailingReadIsItsError) {
  FailingReader reader;
  base::Result<Bytes> got = ReadBlob(reader, 1 << 20);
  ASSERT_FALSE(got.Ok());
  EXPECT_EQ(got.error.Message(), "device lost");
}

}  // namespace
}  // namespace zarnek::state::testing
