/*
 * Checks the processor's custom state, a single byte that is 1 once the Model has been set and 0
 * before. The helpers pass it through in-memory streams, and the tests then look at the bytes, the
 * errors or the audio that follows. Streams that fail on purpose show how errors come back to the
 * caller.
 */
#include <gtest/gtest.h>

#include "framework/state/memory_io.h"
#include "harness.h"

namespace sondrel::crossfeed {
namespace {

using testing::Gains;
using testing::GainsFor;
using testing::Harness;
using testing::Noise;
using testing::RunReference;
using testing::SameBits;
using testing::Stereo;

std::vector<std::uint8_t> saved(CrossfeedProcessor& p) {
  zarnek::state::BufferWriter writer;
  EXPECT_TRUE(p.SaveCustomState(writer).Ok());
  return writer.Bytes();
}

// `bytes` is taken by value, so it outlives the reader and callers can pass a braced list: {0} is
// one byte of value 0, {} is no bytes.
zarnek::base::Error load(CrossfeedProcessor& p, std::vector<std::uint8_t> bytes) {
  zarnek::state::BytesReader reader(bytes);
  return p.LoadCustomState(reader);
}

TEST(CrossfeedState, SavesWhetherTheModelWasEverChanged) {
  Harness h(false);
  EXPECT_EQ(saved(*h.processor), std::vector<std::uint8_t>{0});
  // Model is already 0, so the byte records that it was set, not that its value differs.
  h.Set(kModelID, 0.0);
  EXPECT_EQ(saved(*h.processor), std::vector<std::uint8_t>{1});
  ASSERT_TRUE(load(*h.processor, {0}).Ok());
  EXPECT_EQ(saved(*h.processor), std::vector<std::uint8_t>{0});
}

TEST(CrossfeedState, LoadingOneDesignsAtTheRealRateOnTheNextBlock) {
  Harness h(false, 96000);
  ASSERT_TRUE(load(*h.processor, {1}).Ok());
  EXPECT_EQ(saved(*h.processor), std::vector<std::uint8_t>{1});
  auto reference = NewCrossfeed(false, 96000);
  // Model stays 0 in both networks; only the loaded flag calls for the new design.
  reference->SelectModel(0, true);
  const Stereo in = Noise(1200, 40);
  const Gains g = GainsFor(50, false);
  EXPECT_TRUE(SameBits(h.Process(in).left, RunReference(*reference, in, g).left));
}

TEST(CrossfeedState, RefusesOtherBytesAndPassesReadErrorsOn) {
  Harness h(false);
  // Starts from 1, so a refused load that reset the flag to 0 would show.
  h.Set(kModelID, 0.5);
  const zarnek::base::Error bad = load(*h.processor, {2});
  EXPECT_TRUE(zarnek::base::Is(bad, ErrInvalidModelState));
  EXPECT_EQ(bad.Message(), "invalid Sondrel model state");
  EXPECT_EQ(saved(*h.processor), std::vector<std::uint8_t>{1});

  const zarnek::base::Error empty = load(*h.processor, {});
  EXPECT_TRUE(zarnek::base::Is(empty, zarnek::base::ErrEndOfData));

  struct FailingReader final : zarnek::base::ByteReader {
    zarnek::base::StreamResult Read(std::span<std::uint8_t>) override { return {0, failure}; }
    zarnek::base::ErrorDef failure{"reader broke"};
  } failing;
  EXPECT_TRUE(zarnek::base::Is(h.processor->LoadCustomState(failing), failing.failure));
  EXPECT_EQ(saved(*h.processor), std::vector<std::uint8_t>{1});
}

TEST(CrossfeedState, SaveReportsWriterFailures) {
  struct Writer final : zarnek::base::ByteWriter {
    zarnek::base::StreamResult Write(std::span<const std::uint8_t> data) override {
      ++calls;
      // Without `fail` it reports one byte fewer than it was given and no error, so the one-byte
      // state counts as 0 written.
      return {fail ? 0 : data.size() - 1,
              fail ? zarnek::base::Error(failure) : zarnek::base::Error()};
    }
    bool fail = false;
    int calls = 0;
    zarnek::base::ErrorDef failure{"writer broke"};
  };
  Harness h(false);
  Writer failing;
  failing.fail = true;
  EXPECT_TRUE(zarnek::base::Is(h.processor->SaveCustomState(failing), failing.failure));
  Writer shortWriter;
  EXPECT_EQ(h.processor->SaveCustomState(shortWriter).Message(), "short write");
  // The missing byte is not retried.
  EXPECT_EQ(shortWriter.calls, 1);
}

}  // namespace
}  // namespace sondrel::crossfeed
