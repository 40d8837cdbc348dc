/*
 * Checks that a manager writes a registry's parameter values, plus an optional custom block, as an
 * exact byte sequence and reads them back. Saved bytes are compared with literal arrays, and most
 * loads are fed blobs assembled by hand, so an error shared by saving and loading cannot hide. The
 * rule behind many tests is that loading parses the whole blob and runs the custom loader first,
 * and touches the parameters only at the end. Tests therefore compare the values before and after
 * a failed load. Small readers and writers that fail on cue show which step reports which error.
 */
#include "framework/state/manager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "blob.h"
#include "framework/param/builder.h"
#include "framework/state/memory_io.h"

namespace zarnek::state {
namespace {

using testing::Blob;
using Bytes = std::vector<std::uint8_t>;

// Comparing bits demands an exact round trip; == would, for instance, take -0.0 and 0.0 for the
// same value.
std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// A registry of parameters 0, 1 and 2, all starting at 0.25.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::uint32_t id : {0u, 1u, 2u}) {
      auto p = param::New(id, "p" + std::to_string(id)).Build();
      // Blobs in these tests carry other values than 0.25, so a record applied by mistake shows
      // up.
      p->SetNormalized(0.25);
      ASSERT_TRUE(registry_.Add(p).Ok());
    }
  }

  std::vector<double> Values() const {
    std::vector<double> out;
    for (auto* p : registry_.All()) out.push_back(p->GetNormalized());
    return out;
  }

  base::Error Load(const Manager& m, const Bytes& bytes) {
    BytesReader reader(bytes);
    return m.Load(reader);
  }

  Bytes Save(const Manager& m) {
    BufferWriter writer;
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // bytes.
    EXPECT_TRUE(m.Save(writer).Ok());
    return writer.Bytes();
  }

  param::Registry registry_;
};

TEST(ManagerEncoding, OneParameterWithAndWithoutCustomBlock) {
  param::Registry registry;
  auto p = param::New(0, "p").Build();
  p->SetNormalized(0.5);
  ASSERT_TRUE(registry.Add(p).Ok());
  // Little-endian layout: 6 bytes of magic, version 2, count 1, id 0, the double 0.5
  // (0x3FE0000000000000), then marker 0. That is 6 + 4 + 4 + 4 + 8 + 4 = 30 bytes.
  const Bytes plain = {'Z', 'A', 'R', 'N', 'E', 'K', 2, 0, 0, 0,    1,    0, 0, 0, 0,
                       0,   0,   0,   0,   0,   0,   0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0};
  // The 4-byte marker 0 gives way to marker 1, an 8-byte length of 1 and one byte of data: 26 + 13
  // = 39.
  Bytes custom(plain.begin(), plain.end() - 4);
  for (std::uint8_t b : {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}) custom.push_back(b);
  ASSERT_EQ(plain.size(), 30u);
  ASSERT_EQ(custom.size(), 39u);

  Manager m(&registry);
  BufferWriter w1;
  ASSERT_TRUE(m.Save(w1).Ok());
  EXPECT_EQ(w1.Bytes(), plain);

  m.SetCustomSaveFunc([](base::ByteWriter& w) {
    const std::uint8_t one = 1;
    return w.Write(std::span(&one, 1)).error;
  });
  BufferWriter w2;
  ASSERT_TRUE(m.Save(w2).Ok());
  EXPECT_EQ(w2.Bytes(), custom);
}

TEST_F(ManagerTest, RoundTripRestoresEveryBitPattern) {
  // Values that a detour through text or float would damage: one without an exact binary form, the
  // largest double below 1 and the smallest positive subnormal.
  const double originals[] = {0.1, std::nextafter(1.0, 0.0), 4.9e-324};
  auto all = registry_.All();
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetNormalized(originals[i]);
  Manager m(&registry_);
  const Bytes blob = Save(m);
  // Moves the parameters off the saved values, so that only the load can bring them back.
  for (auto* p : all) p->SetNormalized(0.75);

  ASSERT_TRUE(Load(m, blob).Ok());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(bitsOf(all[i]->GetNormalized()), bitsOf(originals[i])) << "parameter " << i;
  }
}

TEST_F(ManagerTest, CustomBlockRoundTrip) {
  Manager m(&registry_);
  m.SetCustomSaveFunc([](base::ByteWriter& w) {
    const std::uint8_t bytes[] = {9, 8, 7};
    return w.Write(bytes).error;
  });
  Bytes seen;
  m.SetCustomLoadFunc([&](base::ByteReader& r) {
    // The buffer is larger than the block, so the count shows that the loader's reader ends with
    // the block.
    std::uint8_t buffer[16];
    auto res = r.Read(buffer);
    seen.assign(buffer, buffer + res.count);
    return base::Error();
  });
  ASSERT_TRUE(Load(m, Save(m)).Ok());
  EXPECT_EQ(seen, (Bytes{9, 8, 7}));
}

struct RejectCase {
  const char* name;
  Bytes blob;
  bool withLoader;
  const base::ErrorDef* sentinel;
  std::string message;
};

base::Error failingLoader(base::ByteReader&) { return base::Error::New("boom"); }

TEST_F(ManagerTest, RejectedBlobsChangeNoParameter) {
  // Two good records without a marker; each case appends its own tail, so parsing gets past the
  // records before it fails.
  auto valid = [] { return Blob().Header(2, 2).Record(0, 0.5).Record(1, 0.75); };
  std::vector<RejectCase> cases = {
      {"empty", {}, false, &base::ErrEndOfData, "read state header: end of data"},
      {"short magic", Blob().Text("ZAR").bytes, false, &base::ErrUnexpectedEnd,
       "read state header: unexpected end of data"},
      {"version 0", Blob().Header(0, 0).U32(0).bytes, false, &ErrUnsupportedVersion,
       "unsupported state version: 0 (supported: 1..2)"},
      {"version 3", Blob().Header(3, 0).U32(0).bytes, false, &ErrUnsupportedVersion,
       "unsupported state version: 3 (supported: 1..2)"},
      {"version cut", Blob().Text("ZARNEK").U8(2).bytes, false, &base::ErrUnexpectedEnd,
       "read state version: unexpected end of data"},
      {"negative count", Blob().Header(2, 0xFFFFFFFF).bytes, false, &ErrInvalidFormat,
       "invalid state format: negative parameter count -1"},
      {"count missing", Blob().Text("ZARNEK").U32(2).bytes, false, &base::ErrEndOfData,
       "read parameter count: end of data"},
      {"huge count, few records", Blob().Header(2, 0x7FFFFFFF).Record(0, 0.5).bytes, false,
       &base::ErrEndOfData, "read parameter id: end of data"},
      {"value cut", Blob().Header(2, 1).U32(1).U32(0).bytes, false, &base::ErrUnexpectedEnd,
       "read parameter 1 value: unexpected end of data"},
      {"ends after records", valid().bytes, false, &base::ErrEndOfData,
       "read custom state marker: end of data"},
      {"length missing", valid().U32(1).bytes, true, &base::ErrEndOfData,
       "read custom state length: end of data"},
      {"length over 64 MiB", valid().U32(1).U64(67108865).U8(1).bytes, true, &ErrInvalidFormat,
       "invalid state format: custom state length 67108865 exceeds limit 67108864"},
      {"length near 2^64", valid().U32(1).U64(~0ull).bytes, true, &ErrInvalidFormat,
       "invalid state format: custom state length 18446744073709551615 exceeds limit 67108864"},
      {"skipped block cut", valid().U32(1).U64(5).U8(1).U8(2).bytes, false, &base::ErrUnexpectedEnd,
       "skip custom state: unexpected end of data"},
      {"skipped block missing", valid().U32(1).U64(5).bytes, false, &base::ErrEndOfData,
       "skip custom state: end of data"},
  };
  // Spoils each of the six magic bytes in turn by flipping its letter case ('Z' 0x5A becomes 'z'
  // 0x7A), so the check must cover all of them and be case-sensitive.
  for (std::uint8_t i = 0; i < 6; ++i) {
    Bytes blob = valid().U32(0).bytes;
    blob[i] ^= 0x20;
    cases.push_back(
        {"bad magic", blob, false, &ErrInvalidFormat, "invalid state format: bad magic header"});
  }

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Manager m(&registry_);
    bool loaderCalled = false;
    if (c.withLoader) {
      // This loader would succeed, so the rejection has to come from the length field, before the
      // loader gets to run.
      m.SetCustomLoadFunc([&](base::ByteReader&) {
        loaderCalled = true;
        return base::Error();
      });
    }
    const auto before = Values();
    base::Error err = Load(m, c.blob);
    // The sentinel is looked up beneath the added context, which is what callers branch on; the
    // message check then pins the full text.
    EXPECT_TRUE(base::Is(err, *c.sentinel)) << err.Message();
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_EQ(Values(), before);
    EXPECT_FALSE(loaderCalled);
  }
}

// The record is valid and already parsed when the loader fails, so its 0.5 must still be held back
// at that point.
TEST_F(ManagerTest, FailingLoaderAppliesNothing) {
  Manager m(&registry_);
  m.SetCustomLoadFunc(failingLoader);
  const auto before = Values();
  base::Error err = Load(m, Blob().Header(2, 1).Record(0, 0.5).U32(1).U64(1).U8(1).bytes);
  EXPECT_EQ(err.Message(), "load custom state: boom");
  EXPECT_EQ(Values(), before);
}

// Load returns this same sentinel after applying values when no loader is set. Whether to apply
// must therefore depend on a loader being set, not on the error that comes back.
TEST_F(ManagerTest, LoaderReturningTheSkipSentinelStillAppliesNothing) {
  Manager m(&registry_);
  m.SetCustomLoadFunc([](base::ByteReader&) { return base::Error(ErrNoCustomLoader); });
  const auto before = Values();
  base::Error err = Load(m, Blob().Header(2, 1).Record(0, 0.5).U32(1).U64(0).bytes);
  EXPECT_TRUE(base::Is(err, ErrNoCustomLoader));
  EXPECT_EQ(Values(), before);
}

TEST_F(ManagerTest, CustomDataWithoutLoaderAppliesValuesAndReportsIt) {
  // A version 2 block of three bytes, a version 1 block without a length whose marker 7 counts as
  // present like 1 does, and an empty block, which is reported too.
  const Bytes blobs[] = {
      Blob().Header(2, 1).Record(1, 0.5).U32(1).U64(3).U8(1).U8(2).U8(3).bytes,
      Blob().Header(1, 1).Record(1, 0.5).U32(7).U8(1).U8(2).U8(3).bytes,
      Blob().Header(2, 1).Record(1, 0.5).U32(1).U64(0).bytes,
  };
  for (const auto& blob : blobs) {
    // The registry is shared by all three rounds; without the reset, the 0.5 of the previous blob
    // would satisfy the check.
    registry_.Get(1)->SetNormalized(0.25);
    Manager m(&registry_);
    base::Error err = Load(m, blob);
    EXPECT_EQ(err.Sentinel(), &ErrNoCustomLoader) << err.Message();
    EXPECT_EQ(registry_.Get(1)->GetNormalized(), 0.5);
  }
}

// Reads `want` bytes of the custom block and records what it got.
struct RecordingLoader {
  std::size_t want;
  // Borrowed from the test, so it must outlive every load that uses this loader.
  Bytes* got;
  base::Error operator()(base::ByteReader& r) const {
    Bytes buffer(want);
    auto res = base::ReadFull(r, buffer);
    // Stored before the error is returned, and cut to what arrived, so a short read still shows
    // which bytes the loader was given.
    got->assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(res.count));
    return res.error;
  }
};

TEST_F(ManagerTest, LoaderSeesOnlyItsBlockAndLeftoversAreDrained) {
  Manager m(&registry_);
  Bytes got;
  m.SetCustomLoadFunc(RecordingLoader{1, &got});
  // The block is 5 bytes long and 7 follow. The loader takes 10, the manager drains 11 to 14, and
  // 99 and 98 stay in the source for whoever reads next.
  Bytes blob = Blob().Header(2, 1).Record(2, 1.0).U32(1).U64(5).bytes;
  for (std::uint8_t b : {10, 11, 12, 13, 14, 99, 98}) blob.push_back(b);
  BytesReader reader(blob);
  ASSERT_TRUE(m.Load(reader).Ok());
  EXPECT_EQ(got, Bytes{10});
  EXPECT_EQ(reader.Remaining(), 2u) << "bytes beyond the block are not read";
  EXPECT_EQ(registry_.Get(2)->GetNormalized(), 1.0);

  // A loader that asks for more than the block gets the block and then the end.
  m.SetCustomLoadFunc(RecordingLoader{6, &got});
  BytesReader again(blob);
  base::Error err = m.Load(again);
  EXPECT_EQ(err.Message(), "load custom state: unexpected end of data");
  EXPECT_EQ(got, (Bytes{10, 11, 12, 13, 14}));
}

// Once the loader has succeeded, a missing rest is tolerated. Without a loader, the same cut is an
// error, as the "skipped block cut" case shows. The length used is exactly the limit, which is
// still accepted.
TEST_F(ManagerTest, DrainingStopsQuietlyAtAnEarlyEnd) {
  Manager m(&registry_);
  Bytes got;
  m.SetCustomLoadFunc(RecordingLoader{1, &got});
  // The block claims the full 64 MiB but the stream ends after two bytes.
  ASSERT_TRUE(
      Load(m, Blob().Header(2, 1).Record(0, 0.5).U32(1).U64(67108864).U8(4).U8(5).bytes).Ok());
  EXPECT_EQ(got, Bytes{4});
  EXPECT_EQ(registry_.Get(0)->GetNormalized(), 0.5);
}

// Delivers its bytes, then fails instead of ending.
class FailingAfter final : public base::ByteReader {
 public:
  explicit FailingAfter(Bytes bytes) : bytes_(std::move(bytes)), inner_(bytes_) {}
  base::StreamResult Read(std::span<std::uint8_t> buffer) override {
    auto r = inner_.Read(buffer);
    // The inner reader's end shows as a count of 0 and is turned into a real error, so a caller
    // cannot mistake it for a normal end of data.
    if (r.count == 0) return {0, base::Error::New("disk gone")};
    return r;
  }

 private:
  // Must stay declared before inner_: members are initialised in declaration order, and inner_ is
  // built from these bytes.
  Bytes bytes_;
  BytesReader inner_;
};

TEST_F(ManagerTest, DrainingFailureAppliesNothingButTheLoaderHasRun) {
  Manager m(&registry_);
  Bytes got;
  m.SetCustomLoadFunc(RecordingLoader{1, &got});
  // The block claims four bytes and two arrive: the loader takes 4, draining gets 5, and the next
  // read fails. What the loader did is not undone; only the parameters stay as they were.
  FailingAfter reader(Blob().Header(2, 1).Record(0, 0.5).U32(1).U64(4).U8(4).U8(5).bytes);
  const auto before = Values();
  EXPECT_EQ(m.Load(reader).Message(), "skip trailing custom state: disk gone");
  EXPECT_EQ(got, Bytes{4});
  EXPECT_EQ(Values(), before);
}

TEST_F(ManagerTest, VersionOneBlockRunsToTheEnd) {
  Manager m(&registry_);
  Bytes got;
  m.SetCustomLoadFunc(RecordingLoader{4, &got});
  // Version 1 has no length field, so the bytes after the marker belong to the block up to the end
  // of the source.
  Bytes blob = Blob().Header(1, 1).Record(0, 0.5).U32(1).U8(1).U8(2).U8(3).U8(4).bytes;
  ASSERT_TRUE(Load(m, blob).Ok());
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(registry_.Get(0)->GetNormalized(), 0.5);

  // Without a loader the rest is read and dropped; a failure while doing so is reported.
  Manager plain(&registry_);
  FailingAfter reader(blob);
  EXPECT_EQ(plain.Load(reader).Message(), "skip custom state: disk gone");
}

// Bad values do not fail the load: NaN leaves parameter 0 at 0.25, 7.0 is clamped to 1.0, the
// unknown id 42 is ignored, and of two records for parameter 2 the later one wins with 0.9.
TEST_F(ManagerTest, RecordValuesAreFilteredWhenApplied) {
  Manager m(&registry_);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ASSERT_TRUE(Load(m, Blob()
                          .Header(2, 5)
                          .Record(0, nan)
                          .Record(1, 7.0)
                          .Record(42, 0.5)
                          .Record(2, 0.1)
                          .Record(2, 0.9)
                          .U32(0)
                          .bytes)
                  .Ok());
  EXPECT_EQ(Values(), (std::vector<double>{0.25, 1.0, 0.9}));
}

TEST(ManagerNullRegistry, SaveAndLoadRefuse) {
  Manager m(nullptr);
  BufferWriter w;
  EXPECT_EQ(m.Save(w).Sentinel(), &ErrNullRegistry);
  // The refusal comes before the first write, so no half-written header is left behind.
  EXPECT_TRUE(w.Bytes().empty());
  Bytes blob = Blob().Header(2, 0).U32(0).bytes;
  BytesReader r(blob);
  EXPECT_EQ(m.Load(r).Sentinel(), &ErrNullRegistry);
}

// Accepts `budget` writes, then fails every write.
class LimitedWriter final : public base::ByteWriter {
 public:
  explicit LimitedWriter(int budget) : budget_(budget) {}
  base::StreamResult Write(std::span<const std::uint8_t> data) override {
    // The budget counts calls, not bytes, so a test can pick out one write by its position.
    if (budget_-- <= 0) return {0, base::Error::New("full")};
    return {data.size(), base::Error()};
  }

 private:
  int budget_;
};

TEST_F(ManagerTest, WriteFailuresNameTheField) {
  Manager m(&registry_);
  // The length is written ahead of the block, so this function's output has to be collected before
  // either goes out. Its own write therefore does not use up the budget of the limited writer.
  m.SetCustomSaveFunc([](base::ByteWriter& w) {
    const std::uint8_t b = 0;
    return w.Write(std::span(&b, 1)).error;
  });
  // Writes: magic, version, count, then id and value per parameter, marker, length, block.
  const std::vector<std::string> expected = {
      "write state header: full",        "write state version: full",
      "write parameter count: full",     "write parameter 0 id: full",
      "write parameter 0 value: full",   "write parameter 1 id: full",
      "write parameter 1 value: full",   "write parameter 2 id: full",
      "write parameter 2 value: full",   "write custom state marker: full",
      "write custom state length: full", "write custom state: full",
  };
  // With a budget of i, the first i writes pass and the next one fails, so expected[i] must name
  // that field: a budget of 3 gets through magic, version and count and stops at the id of
  // parameter 0.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    LimitedWriter w(static_cast<int>(i));
    EXPECT_EQ(m.Save(w).Message(), expected[i]);
  }
  // Exactly as many writes as there are messages must be enough, which shows that the list above
  // leaves out no write.
  LimitedWriter enough(static_cast<int>(expected.size()));
  EXPECT_TRUE(m.Save(enough).Ok());

  m.SetCustomSaveFunc([](base::ByteWriter&) { return base::Error::New("no state"); });
  // The budget is far from used up, so the error can only come from the save function, and it
  // carries a different prefix from a failed write of the block.
  LimitedWriter w(100);
  EXPECT_EQ(m.Save(w).Message(), "save custom state: no state");
}

}  // namespace
}  // namespace zarnek::state
