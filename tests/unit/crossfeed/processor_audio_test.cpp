/*
 * Checks the audio a crossfeed processor puts out, mostly by running the same noise through the
 * processor and through a separately built reference network and comparing the results bit for
 * bit. Both sides carry state from block to block, so a test has to give them the same rate, the
 * same model changes and the same frames in the same order, or they drift apart. Parameter values
 * arrive through the controller path or are written straight to the registry. Other tests need no
 * reference and check silence, pass-through, sign or finiteness directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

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

TEST(CrossfeedProcess, GainsFollowEffectAndPolarity) {
  // For Effect 50, gd is 1 - 0.002 * 50 = 0.9 and gc is (1 - 0.9) * 5 = 0.5. gc is worked out from
  // gd after its rounding to float, and the factor 5 enlarges that rounding error, hence the
  // tolerance on gc alone.
  const Gains kSpot[] = {GainsFor(0, false), GainsFor(50, false), GainsFor(100, false)};
  EXPECT_EQ(kSpot[0].gd, 1.0f);
  EXPECT_EQ(kSpot[0].gc, 0.0f);
  EXPECT_EQ(kSpot[1].gd, 0.9f);
  EXPECT_NEAR(kSpot[1].gc, 0.5f, 1e-6);
  EXPECT_EQ(kSpot[2].gd, 0.8f);
  EXPECT_NEAR(kSpot[2].gc, 1.0f, 1e-6);

  struct Case {
    double effectNormalized;
    bool negative;
  };
  const Case cases[] = {{0.5, false}, {0.0, false}, {1.0, true}, {0.333, false}, {0.77, true}};
  for (bool retained : {false, true}) {
    for (const Case& c : cases) {
      Harness h(retained);
      h.Set(kEffectID, c.effectNormalized);
      h.Set(kPolarityID, c.negative ? 1.0 : 0.0);
      // Repeats the float arithmetic behind the stored Effect value. Multiplying 0.333 by 100 in
      // double could round to another float, and one differing bit fails the comparison.
      const double effect = static_cast<float>(static_cast<float>(c.effectNormalized) * 100.0f);
      auto reference = NewCrossfeed(retained, 48000);
      const Stereo in = Noise(1500, 21);
      const Stereo expected = RunReference(*reference, in, GainsFor(effect, c.negative));
      const Stereo got = h.Process(in);
      EXPECT_TRUE(SameBits(got.left, expected.left)) << retained << " " << c.effectNormalized;
      EXPECT_TRUE(SameBits(got.right, expected.right)) << retained << " " << c.effectNormalized;
    }
  }
}

// At Effect 0 the gains are gd 1 and gc 0, so samples must come through exactly. The left output
// is expected to carry the left input, except in the retained class, where it carries the right
// one. The warm-up runs at the default Effect, so the test covers a network that already holds
// crossfeed when the control drops to 0.
TEST(CrossfeedProcess, EffectZeroPassesTheInput) {
  for (bool retained : {false, true}) {
    Harness h(retained);
    const Stereo warmup = Noise(4000, 22);
    h.Process(warmup);
    h.Set(kEffectID, 0.0);
    h.Process(Noise(64, 23));  // lets the ring pass out earlier crossfeed
    const Stereo in = Noise(3000, 24);
    const Stereo out = h.Process(in);
    for (std::size_t i = 0; i < in.left.size(); ++i) {
      ASSERT_EQ(out.left[i], retained ? in.right[i] : in.left[i]) << i;
      ASSERT_EQ(out.right[i], in.right[i]) << i;
    }
  }
}

// With the right input silent, the left output is the direct signal alone and the right output is
// crossfeed alone, so each part can be checked by itself.
TEST(CrossfeedProcess, NegativePolarityInvertsOnlyTheCrossfeed) {
  Stereo in = Noise(3000, 25);
  std::fill(in.right.begin(), in.right.end(), 0.0f);
  Stereo outs[2];
  for (int negative = 0; negative < 2; ++negative) {
    Harness h(false);
    h.Set(kPolarityID, negative);
    outs[negative] = h.Process(in);
  }
  const float gd = GainsFor(50, false).gd;
  bool crossfeedSeen = false;
  for (std::size_t i = 0; i < in.left.size(); ++i) {
    for (int negative = 0; negative < 2; ++negative) {
      // Polarity must not touch the direct path: both runs give the input times gd, 0.9 at the
      // default Effect of 50, multiplied in double and rounded once to float.
      ASSERT_EQ(outs[negative].left[i], static_cast<float>(double{in.left[i]} * gd)) << i;
    }
    ASSERT_EQ(outs[1].right[i], -outs[0].right[i]) << i;
    crossfeedSeen = crossfeedSeen || outs[0].right[i] != 0;
  }
  // Two silent right channels would also satisfy the sign check, since 0 equals -0.
  EXPECT_TRUE(crossfeedSeen);
}

TEST(CrossfeedProcess, ModelChangeAppliesAtTheNextBlock) {
  // 96000 Hz makes "designed at the real rate" differ from 44100 Hz.
  struct Case {
    bool retained;
    double modelNormalized;
    int model;
  };
  // The normalised value times 2 is the model index, so 0.5 selects model 1.
  const Case cases[] = {
      {false, 1.0, 2}, {false, 0.5, 1}, {false, 0.0, 0}, {true, 0.5, 1}, {true, 0.0, 0}};
  for (const Case& c : cases) {
    Harness h(c.retained, 96000);
    auto reference = NewCrossfeed(c.retained, 96000);
    const Gains g = GainsFor(50, false);
    const Stereo first = Noise(700, 26), second = Noise(900, 27);
    // RunReference also moves the reference on by 700 frames, so both networks meet the model
    // change with the same history.
    EXPECT_TRUE(SameBits(h.Process(first).left, RunReference(*reference, first, g).left));

    // Even setting the value it already has counts as a change.
    h.Set(kModelID, c.modelNormalized);
    reference->SelectModel(c.model, true);
    const Stereo got = h.Process(second);
    const Stereo expected = RunReference(*reference, second, g);
    EXPECT_TRUE(SameBits(got.left, expected.left)) << c.retained << " model " << c.model;
    EXPECT_TRUE(SameBits(got.right, expected.right)) << c.retained << " model " << c.model;
  }
}

TEST(CrossfeedProcess, ShortSubBlocksMatchSampleAcrossModelChanges) {
  // Sub-blocks as sample-accurate automation cuts a block, with Model changes between some
  // of them; 8000 Hz gives delays of 2 and 3 frames, shorter than most of the sub-blocks.
  const std::size_t lengths[] = {1, 2, 1, 3, 15, 16, 4, 2, 8, 1, 17, 2, 64, 5};
  for (double rate : {8000.0, 48000.0}) {
    for (int variant = 0; variant < 4; ++variant) {
      // Bit 0 picks the class and bit 1 in-place buffers, so variants 0 to 3 cover the four
      // combinations.
      const bool retained = variant & 1, inPlace = variant & 2;
      Harness h(retained, rate);
      auto reference = NewCrossfeed(retained, rate);
      const Gains g = GainsFor(50, false);
      const Stereo in = Noise(2000, 33);
      Stereo work = in;
      Stereo out(in.left.size());
      Stereo expected(in.left.size());
      std::size_t at = 0;
      for (std::size_t round = 0; at < in.left.size(); ++round) {
        if (round % 3 == 1) {
          // Changes fall on rounds 1, 4, 7 and so on, stepping through the models: round 1 gives
          // model 0 and round 4 gives model 1.
          const int model = static_cast<int>(round / 3 % kModelCount);
          h.Set(kModelID, model / 2.0);
          reference->SelectModel(model, true);
        }
        // The lengths add up to 141, so 14 passes cover 1974 frames; the next five bring that to
        // 1996, and the 16 after them is cut to the 4 frames left.
        const std::size_t n = std::min(lengths[round % std::size(lengths)], in.left.size() - at);
        // The reference reads from `in`, which stays intact when `work` is overwritten in place.
        for (std::size_t i = at; i < at + n; ++i) {
          const Frame f = reference->Sample(in.left[i], in.right[i], g.gd, g.gc);
          expected.left[i] = f.out0;
          expected.right[i] = f.out1;
        }
        if (inPlace) {
          h.ProcessFrames(&work.left[at], &work.right[at], &work.left[at], &work.right[at], n);
        } else {
          h.ProcessFrames(&in.left[at], &in.right[at], &out.left[at], &out.right[at], n);
        }
        at += n;
      }
      const Stereo& got = inPlace ? work : out;
      EXPECT_TRUE(SameBits(got.left, expected.left)) << rate << " variant " << variant;
      EXPECT_TRUE(SameBits(got.right, expected.right)) << rate << " variant " << variant;
    }
  }
}

// Values stored without the processor's hooks (as a state load stores them),
// including a return to a value used before, govern the next block exactly as
// they would a fresh processor's.
TEST(CrossfeedProcess, EveryBlockFollowsTheStoredValues) {
  struct Step {
    double effect, polarity, model;  // normalised
  };
  // The steps return to Effect 0.5 after 0.2, flip Polarity alone, later change Model alone, and
  // end with two equal steps, so a result kept from an earlier block and used at the wrong time
  // would show.
  const Step steps[] = {{0.5, 0, 0},   {0.2, 0, 0},   {0.5, 0, 0},   {0.5, 1, 0},  {0.5, 0, 0.5},
                        {0.9, 1, 1.0}, {0.9, 1, 0.0}, {0.2, 0, 0.0}, {0.2, 0, 0.0}};
  for (bool retained : {false, true}) {
    Harness h(retained);
    auto reference = NewCrossfeed(retained, 48000);
    zarnek::param::Registry& params = *h.processor->GetParameters();
    unsigned seed = 40;
    for (const Step& step : steps) {
      params.Get(kEffectID)->SetNormalized(step.effect);
      params.Get(kPolarityID)->SetNormalized(step.polarity);
      params.Get(kModelID)->SetNormalized(step.model);
      const int model = static_cast<int>(step.model * 2);
      // The reference is touched only when the index changes. A return to model 0 passes false
      // here, whereas the tests that set Model through the hook pass true even for model 0.
      if (model != reference->Model()) reference->SelectModel(model, model != 0);
      const Stereo in = Noise(37, seed++);
      const Stereo expected =
          RunReference(*reference, in, GainsFor(step.effect * 100, step.polarity > 0.5));
      const Stereo got = h.Process(in);
      // `seed` has already been incremented, so a failure in the first step is reported as block
      // 41.
      EXPECT_TRUE(SameBits(got.left, expected.left)) << retained << " block " << seed;
      EXPECT_TRUE(SameBits(got.right, expected.right)) << retained << " block " << seed;
    }
  }
}

// Anything but two inputs and two outputs must give silence on every output, even a third one.
// Outputs start at 7 and inputs at 0.5, so neither an untouched buffer nor copied input can pass.
TEST(CrossfeedProcess, NonStereoContextsAreCleared) {
  struct Case {
    int inputs, outputs;
  };
  const Case cases[] = {{1, 2}, {2, 3}, {2, 1}, {0, 2}, {3, 2}};
  for (const Case& c : cases) {
    Harness h(false);
    std::vector<std::vector<float>> ins(c.inputs, std::vector<float>(16, 0.5f));
    std::vector<std::vector<float>> outs(c.outputs, std::vector<float>(16, 7.0f));
    const zarnek::process::ContextControl core(*h.context);
    core.Input().clear();
    core.Output().clear();
    for (auto& v : ins) core.Input().emplace_back(v);
    for (auto& v : outs) core.Output().emplace_back(v);
    core.SetNumSamples(16);
    h.processor->ProcessAudio(*h.context);
    for (const auto& v : outs) EXPECT_EQ(v, std::vector<float>(16, 0.0f)) << c.inputs << c.outputs;
  }
}

TEST(CrossfeedProcess, RefusedRateKeepsTheNetworkAsItWas) {
  Harness h(false, 48000);
  // An Error tests true when it holds a failure, so this line expects a refusal while the next two
  // expect success.
  ASSERT_TRUE(h.processor->Initialize(7999, 4096));
  ASSERT_TRUE(h.processor->Initialize(44100, 4096).Ok());
  ASSERT_TRUE(h.processor->Initialize(44100, 1024).Ok());  // same rate: untouched
  // The reference takes the same route, built at 48000 and then moved to 44100, because a network
  // made at 44100 from the start need not match it.
  auto reference = NewCrossfeed(false, 48000);
  reference->SetRate(44100);
  const Stereo in = Noise(2000, 28);
  const Gains g = GainsFor(50, false);
  EXPECT_TRUE(SameBits(h.Process(in).left, RunReference(*reference, in, g).left));
}

// Two processors are needed, since the first run leaves history behind. The views are set by hand
// because Process writes to a separate buffer.
TEST(CrossfeedProcess, InPlaceBuffersGiveTheSameOutput) {
  Harness a(false), b(false);
  const Stereo in = Noise(5000, 29);
  const Stereo expected = a.Process(in);
  Stereo work = in;
  const zarnek::process::ContextControl core(*b.context);
  core.Input() = {zarnek::process::ChannelView(work.left),
                  zarnek::process::ChannelView(work.right)};
  core.Output() = {zarnek::process::ChannelView(work.left),
                   zarnek::process::ChannelView(work.right)};
  core.SetNumSamples(5000);
  b.processor->ProcessAudio(*b.context);
  EXPECT_TRUE(SameBits(work.left, expected.left));
  EXPECT_TRUE(SameBits(work.right, expected.right));
}

TEST(CrossfeedProcess, NonFiniteInputDoesNotSilenceLaterBlocks) {
  for (bool retained : {false, true}) {
    Harness h(retained);
    Stereo bad = Noise(256, 30);
    bad.left[10] = std::numeric_limits<float>::quiet_NaN();
    bad.right[20] = std::numeric_limits<float>::infinity();
    // This block's output is left unchecked. What matters is that NaN and infinity do not stay in
    // the network's state, where any feedback would carry them into later blocks.
    h.Process(bad);
    const Stereo out = h.Process(Noise(512, 31));
    for (std::size_t i = 0; i < out.left.size(); ++i) {
      ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
    }
  }
}

// Input lies within -1 to 1, so the limit of 20 catches a filter that is growing but has not
// overflowed yet. The harness constructor only stores the Initialize error, so it is asserted here
// before audio runs.
TEST(CrossfeedProcess, RetainedClassAtPeakFrequencyRatesStaysFinite) {
  for (double rate : {8000.0, 8003.0, 12000.0}) {
    for (double model : {0.0, 0.5, 1.0}) {
      Harness h(true, rate);
      ASSERT_TRUE(h.initError.Ok());
      h.Set(kModelID, model);
      const Stereo out = h.Process(Noise(2000, 32));
      for (std::size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::fabs(out.left[i]) < 20) << rate << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace sondrel::crossfeed
