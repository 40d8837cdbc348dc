/*
 * Drives StreamWrapper against a fake host stream whose fields script what the host answers: short
 * transfers, false counts, failures from the nth call on, and made-up positions. Each test sets
 * those fields first, wraps the fake, calls the wrapper and compares both the result and what the
 * fake recorded. Single transfers and seeks come first, then ReadAll, which has two paths. If the
 * host can tell and seek, the remaining size is measured and read; otherwise data is gathered in
 * chunks until the stream ends. The two paths treat a failed read differently, and both refuse to
 * go beyond 256 MiB.
 */
#include "vst3/stream.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

#include "fake_host_stream.h"

namespace zarnek::vst3 {
namespace {

using testing::FakeHostStream;
using Bytes = std::vector<std::uint8_t>;

// Neighbouring bytes always differ and the pattern repeats only after 256 bytes, so small shifts,
// gaps and repeats show in a comparison.
Bytes counting(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

TEST(StreamError, MessageAndMatching) {
  struct Case {
    StreamError err;
    const char* message;
  };
  // The result is printed as eight hex digits of its 32-bit pattern, which is why -1 reads
  // 0xFFFFFFFF.
  const Case cases[] = {
      {{"seek", 1}, "vst3: stream seek failed with tresult 0x00000001"},
      {{"read", -1}, "vst3: stream read failed with tresult 0xFFFFFFFF"},
      {{"write", 6}, "vst3: stream write failed with tresult 0x00000006"},
      {{"tell", 0x7ABCDEF0}, "vst3: stream tell failed with tresult 0x7ABCDEF0"},
  };
  for (const auto& c : cases) {
    base::Error err = c.err.Err();
    EXPECT_EQ(err.Message(), c.message);
    // Whatever the operation and the host's number, callers can match on the one sentinel and get
    // the same code, -6; the details are only in the message.
    EXPECT_TRUE(base::Is(err, ErrStreamFailure));
    EXPECT_EQ(err.Unwrap().Sentinel(), &ErrStreamFailure);
    EXPECT_EQ(base::CodeOf(err), -6);
  }
}

TEST(StreamWrapper, NullStreamFailsEveryOperation) {
  // The factory refuses a null stream by returning no wrapper, while the constructor accepts one
  // and leaves each operation to report it.
  EXPECT_FALSE(NewStreamWrapper(nullptr).has_value());
  StreamWrapper w(nullptr);
  std::uint8_t buffer[4] = {};
  EXPECT_EQ(w.Read(buffer).error.Sentinel(), &ErrNullStream);
  EXPECT_EQ(w.Write(buffer).error.Sentinel(), &ErrNullStream);
  EXPECT_EQ(w.Seek(0, kIBSeekSet).error.Sentinel(), &ErrNullStream);
  EXPECT_EQ(w.Tell().error.Sentinel(), &ErrNullStream);
  EXPECT_EQ(w.ReadAll().error.Sentinel(), &ErrNullStream);
}

TEST(StreamWrapper, ReadPassesCountsAndRefusesImpossibleOnes) {
  struct Case {
    const char* name;
    // The count the fake claims to have read; without a value it reports the true one.
    std::optional<std::int32_t> reported;
    tresult failure;
    std::size_t count;
    const base::ErrorDef* error;
  };
  const Case cases[] = {
      {"honest", std::nullopt, kResultOk, 3, nullptr},
      {"end of stream", 0, kResultOk, 0, nullptr},
      {"negative count", -1, kResultOk, 0, &ErrInvalidLength},
      {"more than asked", 9, kResultOk, 0, &ErrInvalidLength},
      {"host failure", std::nullopt, kInternalError, 0, &ErrStreamFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostStream fake;
    fake.data = counting(10);
    fake.reportedReadCount = c.reported;
    if (c.failure != kResultOk) {
      fake.failReadFrom = 1;
      fake.readFailure = c.failure;
    }
    StreamWrapper w(fake.Get());
    std::uint8_t buffer[8] = {};
    // Only 3 of the 8 bytes are offered, so the claimed 9 is more than was asked. Passing it on
    // would make a caller trust bytes that were never written.
    base::StreamResult r = w.Read(std::span(buffer, 3));
    EXPECT_EQ(r.count, c.count);
    if (c.error == nullptr) {
      EXPECT_TRUE(r.error.Ok()) << r.error.Message();
    } else {
      EXPECT_TRUE(base::Is(r.error, *c.error)) << r.error.Message();
    }
  }
}

TEST(StreamWrapper, EmptyTransfersDoNotCallTheHost) {
  FakeHostStream fake;
  StreamWrapper w(fake.Get());
  EXPECT_EQ(w.Read({}).count, 0u);
  EXPECT_EQ(w.Write({}).count, 0u);
  EXPECT_EQ(fake.reads, 0);
  EXPECT_EQ(fake.writes, 0);
}

TEST(StreamWrapper, WriteReportsShortAndFailedWrites) {
  const Bytes blob = counting(100);
  {
    FakeHostStream fake;
    StreamWrapper w(fake.Get());
    auto r = w.Write(blob);
    EXPECT_EQ(r.count, 100u);
    EXPECT_TRUE(r.error.Ok());
    EXPECT_EQ(fake.data, blob);
  }
  {
    FakeHostStream fake;
    // The host takes 40 of 100 bytes and reports success. The wrapper must turn that into an error
    // yet still say how many bytes went through.
    fake.maxWrite = 40;
    StreamWrapper w(fake.Get());
    auto r = w.Write(blob);
    EXPECT_EQ(r.count, 40u);
    EXPECT_EQ(r.error.Sentinel(), &ErrShortWrite);
    EXPECT_EQ(r.error.Message(), "short write");
  }
  {
    FakeHostStream fake;
    // Any result other than kResultOk counts as a failure, kResultFalse included.
    fake.writeResult = kResultFalse;
    StreamWrapper w(fake.Get());
    auto r = w.Write(blob);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(r.error.Message(), "vst3: stream write failed with tresult 0x00000001");
  }
}

TEST(StreamWrapper, SeekAndTell) {
  FakeHostStream fake;
  fake.data = counting(50);
  StreamWrapper w(fake.Get());
  // Each value is the new absolute position: 10, then 10 + 5 = 15, then 50 - 20 = 30 from the end.
  EXPECT_EQ(w.Seek(10, kIBSeekSet).value, 10);
  EXPECT_EQ(w.Seek(5, kIBSeekCur).value, 15);
  EXPECT_EQ(w.Tell().value, 15);
  EXPECT_EQ(w.Seek(-20, kIBSeekEnd).value, 30);

  // From here on both calls fail, and the value must be 0 instead of the old position 30.
  fake.failSeekFrom = 1;
  fake.tellResult = 3;  // the number a host answered, whatever it means here
  auto seek = w.Seek(0, kIBSeekSet);
  EXPECT_EQ(seek.value, 0);
  EXPECT_EQ(seek.error.Message(), "vst3: stream seek failed with tresult 0x00000001");
  EXPECT_TRUE(base::Is(seek.error, ErrStreamFailure));
  auto tell = w.Tell();
  EXPECT_EQ(tell.value, 0);
  EXPECT_EQ(tell.error.Message(), "vst3: stream tell failed with tresult 0x00000003");
}

TEST(StreamWrapperReadAll, SizedPathReadsFromTheCurrentPosition) {
  FakeHostStream fake;
  fake.data = counting(10000);
  fake.position = 3;
  // The 9,997 bytes left take 13 reads: twelve of 777 and one of 673. A short read must therefore
  // not end the loop while measured bytes are missing.
  fake.maxRead = 777;  // short reads along the way
  StreamWrapper w(fake.Get());
  auto all = w.ReadAll();
  ASSERT_TRUE(all.Ok()) << all.error.Message();
  EXPECT_EQ(all.value, Bytes(fake.data.begin() + 3, fake.data.end()));
}

TEST(StreamWrapperReadAll, StreamAtItsEndSeeksBackAndGivesNothing) {
  FakeHostStream fake;
  fake.data = counting(20);
  fake.position = 20;
  StreamWrapper w(fake.Get());
  auto all = w.ReadAll();
  ASSERT_TRUE(all.Ok());
  EXPECT_TRUE(all.value.empty());
  // The first target is the end, sought to measure the size, and the second is the return to the
  // start position. Both are 20 here, and with nothing left the host is not asked to read.
  EXPECT_EQ(fake.seekTargets, (std::vector<std::int64_t>{20, 20}));
  EXPECT_EQ(fake.reads, 0);

  // The seek back failing is reported.
  FakeHostStream failing;
  failing.data = counting(20);
  failing.position = 20;
  // The first seek, to the end, works; the second, back to the start, fails. Ignoring it would
  // leave the stream at a position the caller did not choose.
  failing.failSeekFrom = 2;
  failing.seekFailure = 4;  // the number a host answered
  StreamWrapper f(failing.Get());
  EXPECT_EQ(f.ReadAll().error.Message(), "vst3: stream seek failed with tresult 0x00000004");
}

TEST(StreamWrapperReadAll, LyingSizesAreRefusedOrBounded) {
  {
    FakeHostStream fake;
    fake.data = counting(10);
    // More than the limit of 268,435,456 bytes, so it is refused before any read.
    fake.fakeEnd = 300000000;
    StreamWrapper w(fake.Get());
    EXPECT_EQ(w.ReadAll().error.Sentinel(), &ErrInvalidLength);
    EXPECT_EQ(fake.reads, 0);
  }
  {
    // A difference that would overflow a signed 64-bit subtraction.
    FakeHostStream fake;
    fake.fakeTell = std::numeric_limits<std::int64_t>::min();
    fake.fakeEnd = std::numeric_limits<std::int64_t>::max();
    StreamWrapper w(fake.Get());
    EXPECT_EQ(w.ReadAll().error.Sentinel(), &ErrInvalidLength);
  }
  {
    // Claims exactly the 256 MiB limit but holds 10 bytes: the bytes that exist.
    FakeHostStream fake;
    fake.data = counting(10);
    // The limit itself is allowed. The host then runs dry after 10 bytes, which ends the data
    // without an error.
    fake.fakeEnd = 0x10000000;
    StreamWrapper w(fake.Get());
    auto all = w.ReadAll();
    ASSERT_TRUE(all.Ok());
    EXPECT_EQ(all.value, fake.data);
  }
}

TEST(StreamWrapperReadAll, SizedPathErrors) {
  FakeHostStream fake;
  fake.data = counting(100);
  fake.reportedReadCount = -5;
  StreamWrapper w(fake.Get());
  EXPECT_EQ(w.ReadAll().error.Sentinel(), &ErrInvalidLength);

  FakeHostStream failing;
  failing.data = counting(10000);
  failing.maxRead = 100;
  // Two reads deliver 200 bytes and the third fails. With the size known, data is plainly missing,
  // so this is an error and not an early end.
  failing.failReadFrom = 3;
  StreamWrapper f(failing.Get());
  EXPECT_TRUE(base::Is(f.ReadAll().error, ErrStreamFailure));
}

// Streams that cannot tell or seek go through 4,096-byte reads.
struct ChunkedCase {
  const char* name;
  std::size_t size;
  std::int32_t maxRead;
  // Number of the first read that fails, counted from 1; 0 means none does.
  int failReadFrom;
  bool ok;
  std::size_t expected;
};

TEST(StreamWrapperReadAll, ChunkedPath) {
  // Whether a failed read is an error depends on the read before it. With 5,000 bytes the reads
  // give 4,096 and 904, and a failure after that short read counts as the end of the data. With
  // 8,192 bytes the second read fails after a full chunk, so more was to be expected and the error
  // is passed on. A short read alone does not stop the loop, as the reads of 1,000 show.
  const ChunkedCase cases[] = {
      {"empty", 0, 0x7FFFFFFF, 0, true, 0},
      {"less than a chunk", 100, 0x7FFFFFFF, 0, true, 100},
      {"exact chunks", 8192, 0x7FFFFFFF, 0, true, 8192},
      {"short reads in the middle keep going", 10000, 1000, 0, true, 10000},
      {"failure right after a short read ends the data", 5000, 0x7FFFFFFF, 3, true, 5000},
      {"failure after a full chunk", 8192, 0x7FFFFFFF, 2, false, 0},
      {"failure at once", 100, 0x7FFFFFFF, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostStream fake;
    fake.data = counting(c.size);
    // A failing tell is what sends ReadAll down the chunked path.
    fake.tellResult = 3;  // the number a host answered, whatever it means here
    fake.maxRead = c.maxRead;
    fake.failReadFrom = c.failReadFrom;
    StreamWrapper w(fake.Get());
    auto all = w.ReadAll();
    if (c.ok) {
      ASSERT_TRUE(all.Ok()) << all.error.Message();
      EXPECT_EQ(all.value, Bytes(fake.data.begin(), fake.data.begin() + c.expected));
    } else {
      EXPECT_TRUE(base::Is(all.error, ErrStreamFailure));
      EXPECT_TRUE(all.value.empty());
    }
  }
}

TEST(StreamWrapperReadAll, ChunkedPathWhenSeekingFails) {
  FakeHostStream fake;
  fake.data = counting(6000);
  fake.position = 1000;
  // Tell works here but the seek to the end does not, which must lead to the same fallback. Since
  // no seek took effect, reading goes on from 1000 and yields the last 5,000 bytes.
  fake.failSeekFrom = 1;
  StreamWrapper w(fake.Get());
  auto all = w.ReadAll();
  ASSERT_TRUE(all.Ok());
  EXPECT_EQ(all.value, Bytes(fake.data.begin() + 1000, fake.data.end()));
}

TEST(StreamWrapperReadAll, ChunkedPathNegativeCount) {
  FakeHostStream fake;
  fake.data = counting(10);
  fake.tellResult = kResultFalse;
  fake.reportedReadCount = -1;
  StreamWrapper w(fake.Get());
  EXPECT_EQ(w.ReadAll().error.Sentinel(), &ErrInvalidLength);
}

TEST(StreamWrapperReadAll, ChunkedPathStopsAtTheLimit) {
  FakeHostStream fake;
  fake.tellResult = kResultFalse;
  // The stream never reports an end, so only the limit can stop the loop.
  fake.endless = true;
  StreamWrapper w(fake.Get());
  auto all = w.ReadAll();
  EXPECT_EQ(all.error.Sentinel(), &ErrInvalidLength);
  // 65,536 full chunks reach the limit exactly, which is still allowed; one further read shows
  // that there is more, and the call is refused.
  EXPECT_EQ(fake.reads, 0x10000000 / 4096 + 1);
}

}  // namespace
}  // namespace zarnek::vst3
