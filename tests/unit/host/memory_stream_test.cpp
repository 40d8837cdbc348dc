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
  void TearDown() override {
    if (s != nullptr) {
      EXPECT_EQ(memStreamRelease(io()), 0u);
    }
  }
  IBStream* io() { return &s->stream; }
  tresult write(const Bytes& bytes, int32* written = nullptr) {
    return s->stream.lpVtbl->write(io(), const_cast<std::uint8_t*>(bytes.data()),
                                   static_cast<int32>(bytes.size()), written);
  }
  tresult seek(int64 pos, int32 mode, int64* result = nullptr) {
    return s->stream.lpVtbl->seek(io(), pos, mode, result);
  }
  Bytes readAll() {
    Bytes out(static_cast<std::size_t>(s->size) + 8);
    int32 n = -1;
    EXPECT_EQ(seek(0, kIBSeekSet), kResultOk);
    EXPECT_EQ(s->stream.lpVtbl->read(io(), out.data(), static_cast<int32>(out.size()), &n),
              kResultOk);
    out.resize(static_cast<std::size_t>(n));
    return out;
  }

  MemStream* s = memStreamNew(1);
};

TEST_F(MemStreamTest, StartsEmpty) {
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->stream.lpVtbl->queryInterface, &memStreamQueryInterface);
  EXPECT_EQ(s->data, nullptr);
  EXPECT_EQ(s->size, 0);
  EXPECT_EQ(s->capacity, 0);
  EXPECT_EQ(s->position, 0);
  EXPECT_EQ(s->refCount.Load(), 1u);
  std::uint8_t b;
  int32 n = -1;
  EXPECT_EQ(memStreamRead(io(), &b, 1, &n), kResultOk);
  EXPECT_EQ(n, 0);
}

TEST_F(MemStreamTest, GrowsByDoublingAndZeroFillsGaps) {
  int32 written = 0;
  ASSERT_EQ(write(Bytes(10, 0xEE), &written), kResultOk);
  EXPECT_EQ(written, 10);
  EXPECT_EQ(s->capacity, 64);
  EXPECT_EQ(s->size, 10);

  int64 at = 0;
  ASSERT_EQ(seek(100, kIBSeekSet, &at), kResultOk);
  EXPECT_EQ(at, 100);
  ASSERT_EQ(write(Bytes{0x55}), kResultOk);
  EXPECT_EQ(s->capacity, 128);
  EXPECT_EQ(s->size, 101);
  EXPECT_EQ(s->position, 101);

  Bytes expected(101, 0);
  std::fill(expected.begin(), expected.begin() + 10, 0xEE);
  expected[100] = 0x55;
  EXPECT_EQ(readAll(), expected);

  // Overwriting inside the data keeps the size.
  ASSERT_EQ(seek(2, kIBSeekSet), kResultOk);
  ASSERT_EQ(write(Bytes{1, 2}), kResultOk);
  EXPECT_EQ(s->size, 101);
  expected[2] = 1;
  expected[3] = 2;
  EXPECT_EQ(readAll(), expected);
}

TEST_F(MemStreamTest, ReadsStopAtTheEndOfTheData) {
  ASSERT_EQ(write(Bytes{1, 2, 3, 4, 5}), kResultOk);
  ASSERT_EQ(seek(3, kIBSeekSet), kResultOk);
  std::uint8_t buffer[8] = {};
  int32 n = -1;
  ASSERT_EQ(memStreamRead(io(), buffer, 8, &n), kResultOk);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 5);
  EXPECT_EQ(s->position, 5);

  // Beyond the end: nothing, and the position stays.
  ASSERT_EQ(seek(50, kIBSeekSet), kResultOk);
  ASSERT_EQ(memStreamRead(io(), buffer, 8, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s->position, 50);
  EXPECT_EQ(memStreamRead(io(), buffer, 8, nullptr), kResultOk);
}

TEST_F(MemStreamTest, SeekModesAndRefusals) {
  ASSERT_EQ(write(Bytes(20, 1)), kResultOk);
  int64 at = -1;
  EXPECT_EQ(seek(5, kIBSeekSet, &at), kResultOk);
  EXPECT_EQ(at, 5);
  EXPECT_EQ(seek(3, kIBSeekCur, &at), kResultOk);
  EXPECT_EQ(at, 8);
  EXPECT_EQ(seek(-4, kIBSeekEnd, &at), kResultOk);
  EXPECT_EQ(at, 16);
  EXPECT_EQ(seek(0, kIBSeekEnd), kResultOk);
  int64 tell = -1;
  EXPECT_EQ(memStreamTell(io(), &tell), kResultOk);
  EXPECT_EQ(tell, 20);

  const int64 max = std::numeric_limits<int64>::max();
  struct Case {
    int64 pos;
    int32 mode;
    tresult result;
  };
  const Case refused[] = {
      {0, 3, kInvalidArgument},
      {0, -1, kInvalidArgument},
      {-1, kIBSeekSet, kInvalidArgument},
      {-21, kIBSeekEnd, kInvalidArgument},
      {max, kIBSeekEnd, kInvalidArgument},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(seek(c.pos, c.mode, &at), c.result) << c.pos << " mode " << c.mode;
    EXPECT_EQ(s->position, 20);
  }
  ASSERT_EQ(seek(max, kIBSeekSet), kResultOk);
  EXPECT_EQ(seek(1, kIBSeekCur), kInvalidArgument);
  EXPECT_EQ(s->position, max);
  EXPECT_EQ(memStreamTell(io(), nullptr), kInvalidArgument);
}

TEST_F(MemStreamTest, WritesNearThePositionLimitAreRefusedUnchanged) {
  ASSERT_EQ(write(Bytes{9, 9}), kResultOk);
  const int64 positions[] = {std::numeric_limits<int64>::max() - 1,
                             std::numeric_limits<int64>::max(), kMemStreamMaxPosition,
                             kMemStreamMaxPosition - 1};
  for (int64 pos : positions) {
    ASSERT_EQ(seek(pos, kIBSeekSet), kResultOk);
    int32 written = -1;
    EXPECT_EQ(write(Bytes{1, 2, 3, 4}, &written), kOutOfMemory) << pos;
    EXPECT_EQ(written, -1);
    EXPECT_EQ(s->size, 2);
    EXPECT_EQ(s->capacity, 64);
    EXPECT_EQ(s->position, pos);
  }
}

TEST_F(MemStreamTest, ArgumentChecks) {
  std::uint8_t b = 0;
  int32 n = -1;
  EXPECT_EQ(memStreamRead(io(), &b, -1, &n), kInvalidArgument);
  EXPECT_EQ(memStreamRead(io(), nullptr, 1, &n), kInvalidArgument);
  EXPECT_EQ(memStreamWrite(io(), &b, -1, &n), kInvalidArgument);
  EXPECT_EQ(memStreamWrite(io(), nullptr, 1, &n), kInvalidArgument);
  EXPECT_EQ(memStreamRead(io(), nullptr, 0, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(memStreamWrite(io(), nullptr, 0, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s->data, nullptr) << "an empty write allocates nothing";

  EXPECT_EQ(memStreamRead(nullptr, &b, 1, &n), kInvalidArgument);
  EXPECT_EQ(memStreamWrite(nullptr, &b, 1, &n), kInvalidArgument);
  EXPECT_EQ(memStreamSeek(nullptr, 0, kIBSeekSet, nullptr), kInvalidArgument);
  EXPECT_EQ(memStreamTell(nullptr, nullptr), kInvalidArgument);
  EXPECT_EQ(memStreamAddRef(nullptr), 0u);
  EXPECT_EQ(memStreamRelease(nullptr), 0u);
  void* obj = nullptr;
  EXPECT_EQ(memStreamQueryInterface(nullptr, AsChar8(IID_IBStream), &obj), kInvalidArgument);
  EXPECT_EQ(memStreamQueryInterface(io(), AsChar8(IID_IBStream), nullptr), kInvalidArgument);
}

TEST_F(MemStreamTest, QueryInterfaceAndReferenceCount) {
  for (const TUID& iid : {IID_IBStream, IID_FUnknown}) {
    void* obj = nullptr;
    EXPECT_EQ(memStreamQueryInterface(io(), AsChar8(iid), &obj), kResultOk);
    EXPECT_EQ(obj, io());
    EXPECT_EQ(memStreamRelease(io()), 1u);
  }
  void* obj = &obj;
  EXPECT_EQ(memStreamQueryInterface(io(), AsChar8(IID_ISizeableStream), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(s->refCount.Load(), 1u);

  EXPECT_EQ(memStreamAddRef(io()), 2u);
  EXPECT_EQ(memStreamAddRef(io()), 3u);
  EXPECT_EQ(memStreamRelease(io()), 2u);
  EXPECT_EQ(memStreamRelease(io()), 1u);
}

TEST(MemStream, NonSeekableStreamStillReadsAndWrites) {
  MemStream* s = memStreamNew(0);
  ASSERT_NE(s, nullptr);
  IBStream* io = &s->stream;
  int64 pos = 0;
  EXPECT_EQ(memStreamSeek(io, 0, kIBSeekSet, &pos), kNotImplemented);
  EXPECT_EQ(memStreamTell(io, &pos), kNotImplemented);
  std::uint8_t bytes[3] = {7, 8, 9};
  int32 n = 0;
  EXPECT_EQ(memStreamWrite(io, bytes, 3, &n), kResultOk);
  EXPECT_EQ(n, 3);
  // Reading continues from the write position: at the end.
  EXPECT_EQ(memStreamRead(io, bytes, 3, &n), kResultOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(memStreamRelease(io), 0u);
}

TEST(MemoryStream, HoldsBytesAtPositionZeroForTheStreamWrapper) {
  const Bytes blob = {1, 2, 3, 4, 5, 6};
  for (bool seekable : {true, false}) {
    MemoryStream stream(blob, seekable);
    EXPECT_EQ(stream.Position(), 0);
    StreamWrapper w(stream.Get());
    auto all = w.ReadAll();
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value, blob);

    MemoryStream out;
    StreamWrapper ow(out.Get());
    EXPECT_EQ(ow.Write(blob).count, blob.size());
    EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().end()), blob);
  }
}

}  // namespace
}  // namespace zarnek::host
