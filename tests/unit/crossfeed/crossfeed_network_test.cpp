/*
 * Pins down how the standard and retained networks choose their delay, design their sections,
 * treat the ring and mix their outputs. Construction, SetRate and SelectModel each affect these
 * differently, so the order of the calls is part of what most tests check. Standard networks
 * recompute the delay only on a rate change and design some sections at a fixed 44100 Hz; retained
 * ones follow the actual rate and clear their ring on each change. Expected values come from
 * NewShape, from a travel-time formula or from rings filled with constant input.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "sondrel/crossfeed.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace sondrel::crossfeed {
namespace {

// The delay length a network settles on for `model` at `rate`. A standard network only
// recomputes its delay on a rate change, so the model is chosen first.
int delayFor(bool retained, int model, double rate) {
  auto network = NewCrossfeed(retained, 44100);
  network->SelectModel(model, false);
  // Needed even when the rate is already 44100: a standard model 2 network reaches its 13 frames
  // only because setting an equal rate still recomputes the delay.
  network->SetRate(rate);
  return network->Length();
}

TEST(CrossfeedNetwork, DelayTable) {
  struct Row {
    double rate;
    int standard[3];
    int retained[3];
  };
  // At 44100 Hz, 0.12 * 44100 / 344 = 15.38 gives 15, and 0.10 gives 12.82, so 13. Retained model
  // 2 uses the distance of model 1, hence 14.
  const Row rows[] = {
      {8000, {3, 3, 2}, {3, 3, 3}},         {44100, {15, 14, 13}, {15, 14, 14}},
      {48000, {17, 15, 14}, {17, 15, 15}},  {96000, {33, 31, 28}, {33, 31, 31}},
      {192000, {67, 61, 56}, {67, 61, 61}}, {384000, {134, 123, 112}, {134, 123, 123}},
  };
  for (const Row& row : rows) {
    for (int m = 0; m < kModelCount; ++m) {
      EXPECT_EQ(delayFor(false, m, row.rate), row.standard[m]) << row.rate << " model " << m;
      EXPECT_EQ(delayFor(true, m, row.rate), row.retained[m]) << row.rate << " model " << m;
    }
  }
}

TEST(CrossfeedNetwork, DelayAtEveryRateIsTheRoundedTravelTime) {
  const float standard[3] = {0.12f, 0.11f, 0.10f};
  const float retained[3] = {0.12f, 0.11f, 0.11f};
  for (int m = 0; m < kModelCount; ++m) {
    auto s = NewCrossfeed(false, 8000);
    auto r = NewCrossfeed(true, 8000);
    s->SelectModel(m, false);
    r->SelectModel(m, false);
    for (int rate = 8000; rate <= 384000; rate += 13) {
      s->SetRate(rate);
      r->SetRate(rate);
      // The distance is a float widened to double, so the product carries the float's own
      // rounding, which can matter close to a half. nearbyint does the rounding, ties going to
      // even; lround then only converts a whole number.
      const long expectS = std::lround(std::nearbyint(rate * double{standard[m]} / 344));
      const long expectR = std::lround(std::nearbyint(rate * double{retained[m]} / 344));
      ASSERT_EQ(s->Length(), std::max(1L, expectS)) << rate;
      ASSERT_EQ(r->Length(), std::max(1L, expectR)) << rate;
    }
  }
}

TEST(CrossfeedNetwork, DelaysBeyondTheRingAreCutToItsSize) {
  for (bool retained : {false, true}) {
    auto network = NewCrossfeed(retained, 386000);
    EXPECT_EQ(network->Length(), kRingSize);
    // Uncut, this would be 0.12 * 1e6 / 344, about 349 frames. The 400 frames that follow are
    // enough to take the position round the 135-cell ring twice.
    network->SetRate(1e6);
    EXPECT_EQ(network->Length(), kRingSize);
    for (int n = 0; n < 400; ++n) network->Sample(1.0f, 1.0f, 0.9f, 0.5f);
    EXPECT_LT(network->Position(), kRingSize);
  }
}

TEST(CrossfeedNetwork, ModelChangeKeepsStandardDelayAndResizesRetained) {
  auto standard = NewCrossfeed(false, 44100);
  auto retained = NewCrossfeed(true, 44100);
  EXPECT_EQ(standard->Length(), 15);
  EXPECT_EQ(retained->Length(), 15);
  standard->SelectModel(2, true);
  retained->SelectModel(2, true);
  EXPECT_EQ(standard->Length(), 15);
  EXPECT_EQ(retained->Length(), 14);
  // Only now does the standard network apply model 2 to its delay: 0.10 * 48000 / 344 = 13.95, so
  // 14. The retained one uses 0.11 and gets 15.35, so 15.
  standard->SetRate(48000);
  retained->SetRate(48000);
  EXPECT_EQ(standard->Length(), 14);
  EXPECT_EQ(retained->Length(), 15);
}

// Leaves out the states d0 and d1, so a section in use can be compared with a newly designed one.
bool sameCoefficients(const zarnek::biquad::Section& a, const zarnek::biquad::Section& b) {
  return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

TEST(CrossfeedNetwork, DesignRatesOfEachBehaviour) {
  struct Case {
    bool retained;
    bool useRate;
    double rate01, rate2;
  };
  const Case cases[] = {{false, false, 44100, 44100},
                        {false, true, 96000, 44100},
                        {true, false, 96000, 96000},
                        {true, true, 96000, 96000}};
  for (const Case& c : cases) {
    auto network = NewCrossfeed(c.retained, 96000);
    network->SelectModel(1, c.useRate);
    for (int p = 0; p < 2; ++p) {
      for (int i = 0; i < kShapeCount; ++i) {
        // Sections 0 and 1 follow the flag in a standard network while section 2 stays at 44100
        // Hz; a retained network ignores the flag.
        const zarnek::biquad::Section designed = NewShape(1, i, i < 2 ? c.rate01 : c.rate2);
        EXPECT_TRUE(sameCoefficients(network->Shape(p, i), designed))
            << c.retained << c.useRate << " path " << p << " shape " << i;
      }
    }
  }
  // A new standard network designs everything at 44100 Hz whatever its rate.
  auto fresh = NewCrossfeed(false, 96000);
  for (int i = 0; i < kShapeCount; ++i) {
    EXPECT_TRUE(sameCoefficients(fresh->Shape(0, i), NewShape(0, i, 44100)));
  }
}

bool sameBits(const zarnek::biquad::Section& a, const zarnek::biquad::Section& b) {
  // The five coefficients are copied out so that memcmp sees neither the states nor any padding.
  // Unlike ==, it tells -0.0 from 0.0.
  const double x[5] = {a.b0, a.b1, a.b2, a.a1, a.a2}, y[5] = {b.b0, b.b1, b.b2, b.a1, b.a2};
  return std::memcmp(x, y, sizeof x) == 0;
}

TEST(CrossfeedNetwork, ModelChangesGiveTheBitsOfADesignAtTheirRate) {
  for (bool retained : {false, true}) {
    for (double rate : {8000.0, 44100.0, 48000.0, 192000.0}) {
      // Built at another rate than the one tested, so a design left over from construction would
      // be noticed.
      auto network = NewCrossfeed(retained, 96000);
      network->SetRate(rate);
      for (int round = 0; round < 2 * kModelCount; ++round) {
        // Over six rounds the models run 0, 2, 1, 0, 2, 1 while the flag alternates, so each model
        // is selected once with and once without it.
        const int m = (round * 2) % kModelCount;
        const bool useRate = round % 2 == 1;
        network->SelectModel(m, useRate);
        for (int i = 0; i < kShapeCount; ++i) {
          // The condition of ?: is the whole || expression: a retained network uses its rate for
          // every section, a standard one only for sections 0 and 1 with the flag set.
          const double at = retained || (useRate && i < 2) ? rate : 44100;
          for (int p = 0; p < 2; ++p) {
            EXPECT_TRUE(sameBits(network->Shape(p, i), NewShape(m, i, at)))
                << retained << " " << rate << " model " << m << " shape " << i;
          }
        }
      }
    }
  }
}

TEST(CrossfeedNetwork, SetUpDesignsInTheDefaultRoundingWhateverTheCallersMode) {
  // Filled before the rounding mode is changed, so these are designs in the default rounding.
  std::vector<zarnek::biquad::Section> expected;
  for (int m = 0; m < kModelCount; ++m) {
    for (int i = 0; i < kShapeCount; ++i) expected.push_back(NewShape(m, i, 48000));
  }
  for (bool retained : {false, true}) {
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    auto network = NewCrossfeed(retained, 96000);
    network->SetRate(48000);
    // The mode is read before it is restored, to show that set-up gave it back; the default then
    // returns before any expectation runs.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(mode, FE_UPWARD);
    for (int m = 0; m < kModelCount; ++m) {
      network->SelectModel(m, true);
      for (int i = 0; i < kShapeCount; ++i) {
        // A standard network designs section 2 at 44100 Hz, while the expected list was made at
        // 48000 Hz.
        if (!retained && i == 2) continue;
        EXPECT_TRUE(sameBits(network->Shape(0, i), expected[m * kShapeCount + i]))
            << retained << " model " << m << " shape " << i;
      }
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The SSE register as the caller left it: flush-to-zero, denormals-are-zero
// and a rounding mode of its own, which the designs must not see and which
// the caller gets back whole.
TEST(CrossfeedNetwork, SetUpKeepsTheCallersSseModesOutOfTheDesigns) {
  std::vector<zarnek::biquad::Section> expected;
  for (int m = 0; m < kModelCount; ++m) {
    for (int i = 0; i < kShapeCount; ++i) expected.push_back(NewShape(m, i, 44100));
  }
  const std::uint32_t saved = _mm_getcsr();
  for (std::uint32_t caller :
       {0x1F80u | 0x8040u, 0x1F80u | 0x8000u | 0x6000u, 0x1F80u | 0x0040u | 0x4000u}) {
    for (bool retained : {false, true}) {
      _mm_setcsr(caller);
      auto network = NewCrossfeed(retained, 48000);
      // At 44100 Hz the standard network's fixed rate and its actual rate agree, so all three
      // sections can be compared without an exception.
      network->SetRate(44100);
      network->SelectModel(1, true);
      const std::uint32_t after = _mm_getcsr();
      // Restored before the expectations, so that the test framework does not run with the
      // caller's modes.
      _mm_setcsr(saved);
      // The low six bits are sticky exception flags that ordinary arithmetic may raise, so only
      // the control bits must match.
      EXPECT_EQ(after & ~0x3Fu, caller) << std::hex << caller;
      for (int i = 0; i < kShapeCount; ++i) {
        EXPECT_TRUE(sameBits(network->Shape(0, i), expected[kShapeCount + i]))
            << std::hex << caller << " " << retained << " shape " << i;
      }
    }
  }
}
#endif

TEST(CrossfeedNetwork, RedesignKeepsSectionStates) {
  auto network = NewCrossfeed(false, 48000);
  for (int n = 0; n < 100; ++n) network->Sample(0.5f, -0.25f, 0.9f, 0.5f);
  // A copy taken after 100 frames, when the states are in use; the last check shows that the
  // section really was redesigned in between.
  const zarnek::biquad::Section before = network->Shape(1, 1);
  network->SelectModel(2, true);
  EXPECT_EQ(network->Shape(1, 1).d0, before.d0);
  EXPECT_EQ(network->Shape(1, 1).d1, before.d1);
  EXPECT_FALSE(sameCoefficients(network->Shape(1, 1), before));
}

// The chain's response to `x`, run through fresh copies of a network's sections.
std::vector<double> chainResponse(const Crossfeed& network, int path, const std::vector<float>& x) {
  zarnek::biquad::Section s[3] = {network.Shape(path, 0), network.Shape(path, 1),
                                  network.Shape(path, 2)};
  std::vector<double> y;
  for (float v : x) {
    double u = v;
    for (auto& section : s) u = section.ProcessSample(u);
    y.push_back(u);
  }
  return y;
}

TEST(CrossfeedNetwork, StandardOutputsAreDirectPlusDelayedFilteredOpposite) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> dist(-1, 1);
  for (double rate : {1000.0, 44100.0}) {
    auto network = NewCrossfeed(false, rate);
    const int l = network->Length();
    ASSERT_EQ(l, rate == 1000 ? 1 : 15);
    std::vector<float> x0(300), x1(300);
    for (auto& v : x0) v = dist(rng);
    for (auto& v : x1) v = dist(rng);
    // Path 0 filters input 1 for output 0, and path 1 does the reverse. Both responses must be
    // computed before the first Sample call, while the copied section states are still fresh.
    const std::vector<double> h1 = chainResponse(*network, 0, x1);
    const std::vector<double> h0 = chainResponse(*network, 1, x0);
    const float gd = 0.9f, gc = 0.5f;
    for (std::size_t n = 0; n < x0.size(); ++n) {
      const Frame f = network->Sample(x0[n], x1[n], gd, gc);
      // The first l frames read an empty ring. The cross term is rounded to float before the
      // direct part is added in double, and exact equality depends on that order.
      const float c0 = n >= std::size_t(l) ? static_cast<float>(h1[n - l] * gc) : 0.0f;
      const float c1 = n >= std::size_t(l) ? static_cast<float>(h0[n - l] * gc) : 0.0f;
      ASSERT_EQ(f.out0, static_cast<float>(double{c0} + double{x0[n]} * gd)) << n;
      ASSERT_EQ(f.out1, static_cast<float>(double{c1} + double{x1[n]} * gd)) << n;
    }
  }
}

TEST(CrossfeedNetwork, ZeroCrossGainGivesExactlyTheScaledInput) {
  for (bool retained : {false, true}) {
    auto network = NewCrossfeed(retained, 48000);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-2, 2);
    const float gd = 0.8f;
    for (int n = 0; n < 500; ++n) {
      const float x0 = dist(rng), x1 = dist(rng);
      const Frame f = network->Sample(x0, x1, gd, 0.0f);
      // A retained network feeds both outputs from input 1, so even output 0 is compared with x1.
      ASSERT_EQ(f.out0, static_cast<float>(double{retained ? x1 : x0} * gd));
      ASSERT_EQ(f.out1, static_cast<float>(double{x1} * gd));
    }
  }
}

TEST(CrossfeedNetwork, RetainedOutputsAreEqualAndIgnoreInputZero) {
  auto a = NewCrossfeed(true, 44100);
  auto b = NewCrossfeed(true, 44100);
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> dist(-1, 1);
  for (int n = 0; n < 2000; ++n) {
    const float x1 = dist(rng);
    // Each network draws its own first input, the second up to 100 times larger, so equal outputs
    // are possible only if that input has no effect.
    const Frame fa = a->Sample(dist(rng), x1, 0.9f, 0.5f);
    const Frame fb = b->Sample(dist(rng) * 100, x1, 0.9f, 0.5f);
    ASSERT_EQ(fa.out0, fa.out1) << n;
    ASSERT_EQ(fa.out0, fb.out0) << n;
  }
}

// Fills both rings with non-zero values by running frames of constant input.
void fillRings(Crossfeed& network, int frames) {
  for (int n = 0; n < frames; ++n) network.Sample(1.0f, 1.0f, 1.0f, 1.0f);
}

TEST(CrossfeedNetwork, StandardRingKeepsOldCellsAndClearsTheGainedPart) {
  auto network = NewCrossfeed(false, 44100);  // length 15
  // 40 frames go round the 15 cells more than twice, so every active cell has been written; the
  // position is then 10, which the rate change resets to 0.
  fillRings(*network, 40);
  const auto before0 = network->History(0);
  const auto before1 = network->History(1);
  network->SetRate(96000);  // length 33
  ASSERT_EQ(network->Length(), 33);
  EXPECT_EQ(network->Position(), 0);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(network->History(0)[i], before0[i]) << i;
    EXPECT_EQ(network->History(1)[i], before1[i]) << i;
    EXPECT_NE(before0[i], 0.0f);
  }
  for (int i = 15; i < 33; ++i) {
    EXPECT_EQ(network->History(0)[i], 0.0f) << i;
    EXPECT_EQ(network->History(1)[i], 0.0f) << i;
  }

  // 70 frames refill all 33 active cells, so cells 15 to 32 hold old values that shrinking has to
  // leave alone.
  fillRings(*network, 70);
  const auto full = network->History(0);
  network->SetRate(44100);  // shrinks to 15: nothing is cleared
  EXPECT_EQ(network->Position(), 0);
  EXPECT_EQ(network->History(0), full);
  // A model change leaves delay, ring and position alone.
  fillRings(*network, 4);
  const auto ring = network->History(1);
  network->SelectModel(2, true);
  EXPECT_EQ(network->Length(), 15);
  EXPECT_EQ(network->Position(), 4);
  EXPECT_EQ(network->History(1), ring);
}

TEST(CrossfeedNetwork, RetainedRingClearsActivePartOnEveryChange) {
  auto network = NewCrossfeed(true, 44100);  // length 15
  fillRings(*network, 40);                   // position 40 mod 15 = 10
  ASSERT_EQ(network->Position(), 10);
  const float beyond = 0.0f;
  network->SelectModel(0, false);  // same length, still cleared
  EXPECT_EQ(network->Length(), 15);
  EXPECT_EQ(network->Position(), 10);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(network->History(0)[i], beyond) << i;

  fillRings(*network, 4);  // position 14
  network->SetRate(44100);
  EXPECT_EQ(network->Position(), 14);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(network->History(1)[i], 0.0f) << i;

  // 15 frames are exactly one lap: they refill the cleared ring and bring the position back to 14.
  fillRings(*network, 15);         // position 14 again
  network->SelectModel(2, false);  // length 14 == position: restarts at 0
  EXPECT_EQ(network->Length(), 14);
  EXPECT_EQ(network->Position(), 0);

  fillRings(*network, 13);         // position 13
  // 13 is the last valid index for a length of 14, so this is the highest position that a model
  // change keeps.
  network->SelectModel(1, false);  // length 14 again: 13 is kept
  EXPECT_EQ(network->Position(), 13);
}

TEST(CrossfeedNetwork, PositionBeyondAShrunkDelayWrapsOnTheNextFrame) {
  auto network = NewCrossfeed(true, 96000);  // model 0: length 33
  fillRings(*network, 30);                   // position 30
  // Unlike a model change, a rate change on a retained network does not restart a position outside
  // the new length. Until the next frame Position() can therefore exceed Length(), and code that
  // reads the ring must allow for it.
  network->SetRate(8000);                    // length 3, position stays 30
  ASSERT_EQ(network->Position(), 30);
  network->Sample(0, 0, 1, 1);
  EXPECT_EQ(network->Position(), 0);
}

}  // namespace
}  // namespace sondrel::crossfeed
