// The crossfeed's one-byte custom block through the component state path, and
// what a loaded byte does to the next block's filters.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "sondrel/crossfeed.h"
#include "sondrel/processor.h"
#include "state_probe.h"
#include "stereo_block.h"

namespace zarnek::bridge {
namespace {

using sondrel::crossfeed::CrossfeedProcessor;
using testing::Instance;
using Bytes = std::vector<std::uint8_t>;

// Effect 50 %, model 0, polarity +, then a custom block of `custom`.
Bytes crossfeedBlob(const Bytes& custom) {
  // Fourteen bytes: six letters and two little-endian 32-bit numbers. The second number, 3, must
  // match the count of parameter records written below.
  Bytes b = {'Z', 'A', 'R', 'N', 'E', 'K', 2, 0, 0, 0, 3, 0, 0, 0};
  // Appends the low n bytes of v, lowest first: le(1, 4) adds 1, 0, 0, 0.
  auto le = [&b](std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const double values[] = {0.5, 0.0, 0.0};
  for (std::uint32_t id = 0; id < 3; ++id) {
    le(id, 4);
    // The bit pattern of the double is stored, so a value survives the round trip exactly.
    le(std::bit_cast<std::uint64_t>(values[id]), 8);
  }
  le(1, 4);
  // The length goes before the bytes, so an empty block still has a length of 0. In total 14 + 3 *
  // 12 + 4 + 8 = 62 bytes, and one custom byte makes the 63 that SavedByte expects.
  le(custom.size(), 8);
  b.insert(b.end(), custom.begin(), custom.end());
  return b;
}

struct CrossfeedInstance : Instance<CrossfeedProcessor> {
  CrossfeedInstance() : Instance(std::make_unique<CrossfeedProcessor>(false)) {}

  // The custom byte a save writes now: the last byte of a 63-byte blob with length 1.
  int SavedByte() {
    auto blob = impl->GetState();
    EXPECT_TRUE(blob.Ok());
    EXPECT_EQ(blob.value.size(), 63u);
    const Bytes lengthOne = {1, 0, 0, 0, 0, 0, 0, 0};
    // The eight bytes before the last one are the 64-bit length of the custom block.
    EXPECT_EQ(Bytes(blob.value.end() - 9, blob.value.end() - 1), lengthOne);
    return blob.value.back();
  }
};

// Each row loads one blob into a new instance and reads the outcome back through a save. A refused
// block must leave both the parameter values and the model byte as they were.
TEST(CrossfeedState, CustomByteRules) {
  struct Case {
    const char* name;
    bool modelChangedFirst;
    Bytes custom;
    const char* error;  // null: the load succeeds
    int savedAfter;
  };
  const Case cases[] = {
      {"byte 0 on a fresh instance", false, {0}, nullptr, 0},
      {"byte 0 resets a changed model", true, {0}, nullptr, 0},
      {"byte 1", false, {1}, nullptr, 1},
      {"byte 2",
       false,
       {2},
       "set component state: load custom state: invalid Sondrel model state",
       0},
      {"byte 2 keeps a changed model",
       true,
       {2},
       "set component state: load custom state: invalid Sondrel model state",
       1},
      {"empty block", true, {}, "set component state: load custom state: end of data", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrossfeedInstance inst;
    EXPECT_EQ(inst.SavedByte(), 0);
    if (c.modelChangedFirst) {
      // Moves the saved byte from 0 to 1, so that the load has something to reset or to keep.
      ASSERT_TRUE(inst.impl->SetParamNormalized(sondrel::crossfeed::kModelID, 1.0).Ok());
      EXPECT_EQ(inst.SavedByte(), 1);
    }
    // Taken after the optional model change: a failed load is compared with the changed values,
    // which differ from those in the blob.
    const auto before = inst.Values();
    base::Error err = inst.impl->SetState(crossfeedBlob(c.custom));
    if (c.error == nullptr) {
      EXPECT_TRUE(err.Ok()) << err.Message();
      // The byte 1 row also expects the model value 0.0 here, while the save below writes 1: the
      // custom byte is not derived from the loaded parameters.
      EXPECT_EQ(inst.Values(), (std::vector<double>{0.5, 0.0, 0.0}));
    } else {
      EXPECT_EQ(err.Message(), c.error);
      EXPECT_EQ(inst.Values(), before);
    }
    EXPECT_EQ(inst.SavedByte(), c.savedAfter);
  }
}

// Output 0 of the first block after set-up at 96 kHz for an impulse on input 1,
// with `prepare` run on the instance before that block.
template <class Prepare>
std::vector<float> firstBlockCrossfeed(Prepare prepare) {
  constexpr vst3::int32 kFrames = 256;
  CrossfeedInstance inst;
  EXPECT_TRUE(inst.impl->Initialize(nullptr).Ok());
  const vst3::ProcessSetup setup{0, 0, kFrames, 96000.0};
  EXPECT_TRUE(inst.impl->SetupProcessing(&setup).Ok());
  EXPECT_TRUE(inst.impl->SetActive(true).Ok());
  EXPECT_TRUE(inst.impl->SetProcessing(true).Ok());
  // Runs after processing has started, so a state loaded here has to take effect in a running
  // instance, at the next block.
  prepare(inst);
  testhost::StereoBlock block(kFrames);
  // With the impulse on input 1, output 0 shows what crosses from one channel to the other.
  block.in[1][0] = 1.0f;
  EXPECT_TRUE(inst.impl->Process(block.Prepare(kFrames)).Ok());
  return block.out[0];
}

// The same impulse through a network designed as stated, Effect 50 %:
// gd = 1 - 0.002 * 50, gc = (1 - gd) * 5.
std::vector<float> networkCrossfeed(bool designAtRealRate) {
  auto network = sondrel::crossfeed::NewCrossfeed(false, 96000.0);
  // Without this call the network keeps the design it was created with, which is what a fresh
  // instance is compared with.
  if (designAtRealRate) network->SelectModel(0, true);
  const float gd = static_cast<float>(1 - 0.002 * 50.0);
  // gd is 0.9 rounded to float, and gc, about 0.5, is derived from that rounded value in double.
  // Another order of rounding could change the last bits of gc, and the comparison is bit for bit.
  const float gc = static_cast<float>((1 - double{gd}) * 5);
  std::vector<float> in0(256, 0.0f), in1(256, 0.0f), out0(256), out1(256);
  in1[0] = 1.0f;
  network->ProcessBlock(in0.data(), in1.data(), out0.data(), out1.data(), 256, gd, gc);
  return out0;
}

// The size check comes first because memcmp reads a.size() floats from both. Comparing bytes also
// tells 0.0 from -0.0, which == would not.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(CrossfeedState, LoadingByteOneDesignsAtTheRealRateOnTheNextBlock) {
  // No state is loaded here, so the match with the network below also shows that a new instance
  // starts with the gains of Effect 50 %.
  const auto fresh = firstBlockCrossfeed([](CrossfeedInstance&) {});
  const auto loaded = firstBlockCrossfeed(
      [](CrossfeedInstance& inst) { ASSERT_TRUE(inst.impl->SetState(crossfeedBlob({1})).Ok()); });
  const auto reset = firstBlockCrossfeed(
      [](CrossfeedInstance& inst) { ASSERT_TRUE(inst.impl->SetState(crossfeedBlob({0})).Ok()); });

  EXPECT_TRUE(sameBits(fresh, networkCrossfeed(false)));
  EXPECT_TRUE(sameBits(loaded, networkCrossfeed(true)));
  EXPECT_TRUE(sameBits(reset, fresh));
  // If both designs gave the same output, the checks above would pass even when the loaded byte
  // had no effect.
  EXPECT_FALSE(sameBits(loaded, fresh)) << "the two designs must differ at 96 kHz";
}

}  // namespace
}  // namespace zarnek::bridge
