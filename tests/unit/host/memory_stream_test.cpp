/*
 * Checks the in-memory stream at two levels: its functions are called directly or through the
 * function table, and its fields are read to confirm size, capacity and position after each step.
 * Most tests share a fixture that makes one seekable stream and releases it at the end, so a test
 * has to leave exactly one reference. Reads, writes and seeks act on a single position, which is
 * why the order of calls within a test matters. The last tests cover streams that cannot seek and
 * the class that wraps the stream.
 */
#include "host/memory_stream.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "vst3/base_interfaces.h"
#include "vst3/constants.h"
#include "vst3/stream.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::host {
namespace {

using namespace vst3;

using Bytes = std::vector<std::uint8_t>;

// A fresh stream released at the end of the test.
class MemStreamTest : public ::testing::Test {
 protected:
  // Expecting 0 from the release turns a reference leaked by a test into a failure. The null check
  // covers a failed MemStreamNew, where Io() would have nothing to point into.
  void TearDown() override {
    if (s_ != nullptr) {
      EXPECT_EQ(MemStreamRelease(Io()), 0u);
    }
  }
  IBStream* Io() { return &s_->stream; }
  tresult Write(const Bytes& bytes, int32* written = nullptr) {
    // The table's write takes a non-const pointer, hence the cast.
    return s_->stream.lpVtbl->write(Io(), const_cast<std::uint8_t*>(bytes.data()),
                                    static_cast<int32>(bytes.size()), written);
  }
  tresult Seek(int64 pos, int32 mode, int64* result = nullptr) {
    return s_->stream.lpVtbl->seek(Io(), pos, mode, result);
  }
  // Rewinds first and leaves the position at the end of the data, so a test that goes on must seek
  // again.
  Bytes ReadAll() {
    // The eight spare bytes let a read that runs past the size show up as a longer result instead
    // of being cut off by the buffer.
    Bytes out(static_cast<std::size_t>(s_->size) + 8);
    int32 n = -1;
    EXPECT_EQ(Seek(0, kIBSeekSet), kResultOk);
    EXPECT_EQ(s_->stream.lpVtbl->read(Io(), out.data(), static_cast<int32>(out.size()), &n),
              kResultOk);
    out.resize(static_cast<std::size_t>(n));
    return out;
  }

  // GoogleTest builds a new fixture object for each test, so each starts with its own seekable
  // stream and a count of 1.
  MemStream* s_ = MemStreamNew(1);
};

TEST_F(MemStreamTest, StartsEmpty) {
  ASSERT_NE(s_, nullptr);
  EXPECT_EQ(s_->stream.lpVtbl->queryInterface, &MemStreamQueryInterface);
  EXPECT_EQ(s_->data, nullptr);
  EXPECT_EQ(s_->size, 0);
  EXPECT_EQ(s_->capacity, 0);
  EXPECT_EQ(s_->position, 0);
  EXPECT_EQ(s_->refCount.Load(), 1u);
  std::uint8_t b;
  int32 n = -1;
  EXPECT_EQ(MemStreamRead(Io(), &b, 1, &n), kResultOk);
  EXPECT_EQ(n, 0);
}

TEST_F(MemStreamTest, GrowsByDoublingAndZeroFillsGaps) {
  // Ten bytes get the starting capacity of 64. The byte at position 100 needs 101, which 64 cannot
  // hold, so the capacity doubles once to 128.
  int32 written = 0;
  ASSERT_EQ(Write(Bytes(10, 0xEE), &written), kResultOk);
  EXPECT_EQ(written, 10);
  EXPECT_EQ(s_->capacity, 64);
  EXPECT_EQ(s_->size, 10);

  int64 at = 0;
  ASSERT_EQ(Seek(100, kIBSeekSet, &at), kResultOk);
  // Seeking past the end is accepted by itself; the size grows with the write that follows.
  EXPECT_EQ(at, 100);
  ASSERT_EQ(Write(Bytes{0x55}), kResultOk);
  EXPECT_EQ(s_->capacity, 128);
  EXPECT_EQ(s_->size, 101);
  EXPECT_EQ(s_->position, 101);

  Bytes expected(101, 0);
  std::fill(expected.begin(), expected.begin() + 10, 0xEE);
  expected[100] = 0x55;
  EXPECT_EQ(ReadAll(), expected);

  // Overwriting inside the data keeps the size.
  ASSERT_EQ(Seek(2, kIBSeekSet), kResultOk);
  ASSERT_EQ(Write(Bytes{1, 2}), kResultOk);
  EXPECT_EQ(s_->size, 101);
  expected[2] = 1;
  expected[3] = 2;
  EXPECT_EQ(ReadAll(), expected);
}

TEST_F(MemStreamTest, ReadsStopAtTheEndOfTheData) {
  ASSERT_EQ(Write(Bytes{1, 2, 3, 4, 5}), kResultOk);
  ASSERT_EQ(Seek(3, kIBSeekSet), kResultOk);
  std::uint8_t buffer[8] = {};
  int32 n = -1;
  ASSERT_EQ(MemStreamRead(Io(), buffer, 8, &n), kResultOk);
  // Five bytes less the position of 3 leaves 2, although 8 were asked for.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 5);
  EXPECT_EQ(s_->position, 5);

  // Beyond the end: nothing, and the position stays.
  ASSERT_EQ(Seek(50, kIBSeekSet), kResultOk);
  ASSERT_EQ(MemStreamRead(Io(), buffer, 8, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s_->position, 50);
  EXPECT_EQ(MemStreamRead(Io(), buffer, 8, nullptr), kResultOk);
}

TEST_F(MemStreamTest, SeekModesAndRefusals) {
  ASSERT_EQ(Write(Bytes(20, 1)), kResultOk);
  int64 at = -1;
  EXPECT_EQ(Seek(5, kIBSeekSet, &at), kResultOk);
  EXPECT_EQ(at, 5);
  EXPECT_EQ(Seek(3, kIBSeekCur, &at), kResultOk);
  EXPECT_EQ(at, 8);
  EXPECT_EQ(Seek(-4, kIBSeekEnd, &at), kResultOk);
  EXPECT_EQ(at, 16);
  // Puts the position at 20, the value each refused seek below must leave in place.
  EXPECT_EQ(Seek(0, kIBSeekEnd), kResultOk);
  int64 tell = -1;
  EXPECT_EQ(MemStreamTell(Io(), &tell), kResultOk);
  EXPECT_EQ(tell, 20);

  const int64 max = std::numeric_limits<int64>::max();
  struct Case {
    int64 pos;
    int32 mode;
    tresult result;
  };
  // With 20 bytes held, -21 from the end would be -1, and the largest int64 added to 20 would
  // overflow. The first two rows name modes that do not exist.
  const Case refused[] = {
      {0, 3, kInvalidArgument},
      {0, -1, kInvalidArgument},
      {-1, kIBSeekSet, kInvalidArgument},
      {-21, kIBSeekEnd, kInvalidArgument},
      {max, kIBSeekEnd, kInvalidArgument},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(Seek(c.pos, c.mode, &at), c.result) << c.pos << " mode " << c.mode;
    EXPECT_EQ(s_->position, 20);
  }
  // The largest position can be reached, but one step further would overflow.
  ASSERT_EQ(Seek(max, kIBSeekSet), kResultOk);
  EXPECT_EQ(Seek(1, kIBSeekCur), kInvalidArgument);
  EXPECT_EQ(s_->position, max);
  EXPECT_EQ(MemStreamTell(Io(), nullptr), kInvalidArgument);
}

TEST_F(MemStreamTest, WritesNearThePositionLimitAreRefusedUnchanged) {
  // Sets a known state of size 2 and capacity 64 to compare with after each refused write.
  ASSERT_EQ(Write(Bytes{9, 9}), kResultOk);
  // Four bytes from the first two positions would overflow int64, while the other two lie at the
  // stream's own limit.
  const int64 positions[] = {std::numeric_limits<int64>::max() - 1,
                             std::numeric_limits<int64>::max(), kMemStreamMaxPosition,
                             kMemStreamMaxPosition - 1};
  for (int64 pos : positions) {
    ASSERT_EQ(Seek(pos, kIBSeekSet), kResultOk);
    int32 written = -1;
    EXPECT_EQ(Write(Bytes{1, 2, 3, 4}, &written), kOutOfMemory) << pos;
    // A refused write leaves the caller's count alone, so it still holds the -1 set before the
    // call.
    EXPECT_EQ(written, -1);
    EXPECT_EQ(s_->size, 2);
    EXPECT_EQ(s_->capacity, 64);
    EXPECT_EQ(s_->position, pos);
  }
}

TEST_F(MemStreamTest, ArgumentChecks) {
  std::uint8_t b = 0;
  int32 n = -1;
  EXPECT_EQ(MemStreamRead(Io(), &b, -1, &n), kInvalidArgument);
  EXPECT_EQ(MemStreamRead(Io(), nullptr, 1, &n), kInvalidArgument);
  EXPECT_EQ(MemStreamWrite(Io(), &b, -1, &n), kInvalidArgument);
  EXPECT_EQ(MemStreamWrite(Io(), nullptr, 1, &n), kInvalidArgument);
  // A null buffer is accepted when the length is 0, since no byte is touched; with length 1 above
  // it is refused.
  EXPECT_EQ(MemStreamRead(Io(), nullptr, 0, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(MemStreamWrite(Io(), nullptr, 0, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s_->data, nullptr) << "an empty write allocates nothing";

  EXPECT_EQ(MemStreamRead(nullptr, &b, 1, &n), kInvalidArgument);
  EXPECT_EQ(MemStreamWrite(nullptr, &b, 1, &n), kInvalidArgument);
  EXPECT_EQ(MemStreamSeek(nullptr, 0, kIBSeekSet, nullptr), kInvalidArgument);
  EXPECT_EQ(MemStreamTell(nullptr, nullptr), kInvalidArgument);
  EXPECT_EQ(MemStreamAddRef(nullptr), 0u);
  EXPECT_EQ(MemStreamRelease(nullptr), 0u);
  void* obj = nullptr;
  EXPECT_EQ(MemStreamQueryInterface(nullptr, AsChar8(IID_IBStream), &obj), kInvalidArgument);
  EXPECT_EQ(MemStreamQueryInterface(Io(), AsChar8(IID_IBStream), nullptr), kInvalidArgument);
}

TEST_F(MemStreamTest, QueryInterfaceAndReferenceCount) {
  for (const TUID& iid : {IID_IBStream, IID_FUnknown}) {
    void* obj = nullptr;
    EXPECT_EQ(MemStreamQueryInterface(Io(), AsChar8(iid), &obj), kResultOk);
    EXPECT_EQ(obj, Io());
    // Each successful query added one reference. Without this release the second round and
    // TearDown would see too high a count.
    EXPECT_EQ(MemStreamRelease(Io()), 1u);
  }
  // Starts as a non-null pointer, so the null check proves that the failed query cleared it.
  void* obj = &obj;
  EXPECT_EQ(MemStreamQueryInterface(Io(), AsChar8(IID_ISizeableStream), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(s_->refCount.Load(), 1u);

  EXPECT_EQ(MemStreamAddRef(Io()), 2u);
  EXPECT_EQ(MemStreamAddRef(Io()), 3u);
  EXPECT_EQ(MemStreamRelease(Io()), 2u);
  EXPECT_EQ(MemStreamRelease(Io()), 1u);
}

TEST(MemStream, NonSeekableStreamStillReadsAndWrites) {
  // The fixture's stream is seekable, so this test makes its own and has to release it itself.
  MemStream* s = MemStreamNew(0);
  ASSERT_NE(s, nullptr);
  IBStream* io = &s->stream;
  int64 pos = 0;
  EXPECT_EQ(MemStreamSeek(io, 0, kIBSeekSet, &pos), kNotImplemented);
  EXPECT_EQ(MemStreamTell(io, &pos), kNotImplemented);
  std::uint8_t bytes[3] = {7, 8, 9};
  int32 n = 0;
  EXPECT_EQ(MemStreamWrite(io, bytes, 3, &n), kResultOk);
  EXPECT_EQ(n, 3);
  // Reading continues from the write position: at the end.
  EXPECT_EQ(MemStreamRead(io, bytes, 3, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(MemStreamRelease(io), 0u);
}

TEST(MemoryStream, HoldsBytesAtPositionZeroForTheStreamWrapper) {
  const Bytes blob = {1, 2, 3, 4, 5, 6};
  // The non-seekable round matters because such a stream cannot be rewound: the initial bytes must
  // already lie ahead of the position for ReadAll to find them.
  for (bool seekable : {true, false}) {
    MemoryStream stream(blob, seekable);
    EXPECT_EQ(stream.Position(), 0);
    StreamWrapper w(stream.Get());
    auto all = w.ReadAll();
    ASSERT_TRUE(all.Ok());
    EXPECT_EQ(all.value, blob);

    MemoryStream out;
    StreamWrapper ow(out.Get());
    EXPECT_EQ(ow.Write(blob).count, blob.size());
    EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().end()), blob);
  }
}

}  // namespace
}  // namespace zarnek::host
