/*
 * Holds the block path of the crossfeed network to the same bits as its frame-by-frame path. Two
 * networks get identical set-up calls; one runs ProcessBlock and the other Sample, and outputs,
 * section states, ring cells and position are then compared. Both objects carry state from call to
 * call, so each must see the same frames, gains, model changes and rate changes in the same order.
 * The last tests cover the flushing of decayed states and Recover, which has to be called between
 * blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "sondrel/crossfeed.h"

namespace sondrel::crossfeed {
namespace {

// Comparing bit patterns is stricter than ==: it tells -0.0 from 0.0, and it lets two identical
// NaNs count as equal.
std::uint32_t bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

struct Signal {
  std::vector<float> left, right;
};

// The seed fixes the sequence, so a failing frame number can be reproduced. Every 97th right
// sample, starting with frame 0, is exactly zero, and no random number is drawn for it.
Signal randomSignal(std::size_t frames, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1, 1);
  Signal s{std::vector<float>(frames), std::vector<float>(frames)};
  for (std::size_t i = 0; i < frames; ++i) {
    s.left[i] = dist(rng);
    s.right[i] = (i % 97 == 0) ? 0.0f : dist(rng);
  }
  return s;
}

// Runs `sample` frame by frame: the reference for the block path.
Signal referenceRun(Crossfeed& network, const Signal& in, std::size_t from, std::size_t n, float gd,
                    float gc) {
  // The output is indexed from 0 while the input is read from `from`, so callers compare
  // expected[i] with frame at + i. The network keeps its state afterwards, and the next call
  // continues the same signal.
  Signal out{std::vector<float>(n), std::vector<float>(n)};
  for (std::size_t i = 0; i < n; ++i) {
    const Frame f = network.Sample(in.left[from + i], in.right[from + i], gd, gc);
    out.left[i] = f.out0;
    out.right[i] = f.out1;
  }
  return out;
}

// Equal outputs alone could hide a difference that only shows up later, so the internal state is
// compared as well. A failed ASSERT leaves only this helper; the calling test goes on.
void expectSameNetwork(const Crossfeed& a, const Crossfeed& b) {
  EXPECT_EQ(a.Position(), b.Position());
  EXPECT_EQ(a.Length(), b.Length());
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kShapeCount; ++i) {
      EXPECT_EQ(bits(a.Shape(p, i).d0), bits(b.Shape(p, i).d0)) << p << i;
      EXPECT_EQ(bits(a.Shape(p, i).d1), bits(b.Shape(p, i).d1)) << p << i;
    }
    // Covers the whole ring and not just the first Length() cells, because cells beyond a short
    // delay come into use again when the delay grows.
    for (int i = 0; i < kRingSize; ++i) {
      ASSERT_EQ(bits(a.History(p)[i]), bits(b.History(p)[i])) << p << " cell " << i;
    }
  }
}

// Rates chosen so that delays of 1, 2, 3 and long ones all occur;
// 386000 Hz fills the whole ring (135 frames).
const double kRates[] = {1000, 4000, 5000, 8000, 11025, 44100, 48000, 96000, 384000, 386000};
// Odd and chunk-straddling block lengths, cycled through; runs of 1 to 127 frames go
// through the ring, longer ones through the delay line, and short runs follow one another
// as sample-accurate automation cuts them.
const std::size_t kBlockLengths[] = {1, 3,    7,   2,   16, 17, 255, 256,  257, 511,
                                     5, 19,   512, 513, 1,  1,  2,   15,   14,  4,
                                     8, 1000, 127, 128, 33, 6,  9,   4097, 126, 129};

TEST(CrossfeedBlock, MatchesSampleBitForBit) {
  const Signal in = randomSignal(40000, 11);
  const float gains[][2] = {{0.9f, 0.5f}, {0.8f, -1.0f}, {1.0f, 0.0f}};
  for (bool retained : {false, true}) {
    for (double rate : kRates) {
      for (int variant = 0; variant < 4; ++variant) {
        // Bit 0 of the variant selects in-place processing and bit 1 wide registers, so 0 to 3
        // cover the four combinations.
        const bool inPlace = variant & 1, wide = variant & 2;
        auto block = NewCrossfeed(retained, rate);
        block->AllowWideRegisters(wide);
        auto reference = NewCrossfeed(retained, rate);
        std::size_t at = 0, round = 0;
        // In-place runs overwrite their input, so each variant starts from a new copy, and the
        // reference reads the untouched `in`.
        Signal work = in;
        Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
        while (at < in.left.size()) {
          // Model and gain changes between blocks, as the processor makes them.
          if (round % 4 == 0) {
            // A new model comes every fourth block, with the flag alternating: round 0 selects
            // model 0 with true, round 4 model 1 with false, round 8 model 2 with true.
            const int model = static_cast<int>((round / 4) % kModelCount);
            block->SelectModel(model, round % 8 == 0);
            reference->SelectModel(model, round % 8 == 0);
          }
          // The length table adds up to 8074 frames, so 40000 frames take four full passes and
          // part of a fifth, whose 4097 entry is cut to the remaining 3982.
          const std::size_t n =
              std::min(kBlockLengths[round % std::size(kBlockLengths)], in.left.size() - at);
          // The three gain pairs cycle independently of the 30 block lengths and include a
          // negative and a zero cross gain.
          const float gd = gains[round % 3][0], gc = gains[round % 3][1];
          const Signal expected = referenceRun(*reference, in, at, n, gd, gc);
          if (inPlace) {
            block->ProcessBlock(&work.left[at], &work.right[at], &work.left[at], &work.right[at], n,
                                gd, gc);
          } else {
            block->ProcessBlock(&in.left[at], &in.right[at], &out.left[at], &out.right[at], n, gd,
                                gc);
          }
          const Signal& got = inPlace ? work : out;
          for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(bits(got.left[at + i]), bits(expected.left[i]))
                << "retained " << retained << " rate " << rate << " variant " << variant
                << " frame " << at + i;
            ASSERT_EQ(bits(got.right[at + i]), bits(expected.right[i]))
                << "retained " << retained << " rate " << rate << " variant " << variant
                << " frame " << at + i;
          }
          at += n;
          ++round;
        }
        SCOPED_TRACE(::testing::Message()
                     << "retained " << retained << " rate " << rate << " variant " << variant);
        expectSameNetwork(*block, *reference);
      }
    }
  }
}

TEST(CrossfeedBlock, RateChangesBetweenBlocksStayExact) {
  const Signal in = randomSignal(6000, 12);
  for (int variant = 0; variant < 4; ++variant) {
    const bool retained = variant & 1;
    auto block = NewCrossfeed(retained, 44100);
    block->AllowWideRegisters(variant & 2);
    auto reference = NewCrossfeed(retained, 44100);
    Signal out{std::vector<float>(600), std::vector<float>(600)};
    std::size_t round = 0;
    for (int k = 0; k < 10; ++k) {
      // With ten rates, k * 5 modulo 10 is 0 or 5, so the rate alternates between 1000 and 44100
      // Hz. Each step therefore switches between a delay of 1 frame and one of 15.
      const double rate = kRates[(k * 5) % std::size(kRates)];
      block->SetRate(rate);
      reference->SetRate(rate);
      const Signal expected = referenceRun(*reference, in, k * 600, 600, 0.9f, 0.5f);
      // Every other pair of rates: the 600 frames as a run of sub-blocks, so that short runs
      // too start from a position the new delay no longer covers.
      for (std::size_t at = 0; at < 600;) {
        // The counter `round` is not reset for each rate, so later split runs use other lengths
        // from the table; the minimum keeps a sub-block inside its 600 frames.
        const std::size_t n =
            k % 4 < 2 ? 600 : std::min(kBlockLengths[round++ % std::size(kBlockLengths)], 600 - at);
        block->ProcessBlock(&in.left[k * 600 + at], &in.right[k * 600 + at], &out.left[at],
                            &out.right[at], n, 0.9f, 0.5f);
        at += n;
      }
      for (std::size_t i = 0; i < 600; ++i) {
        ASSERT_EQ(bits(out.left[i]), bits(expected.left[i])) << rate << " " << i;
        ASSERT_EQ(bits(out.right[i]), bits(expected.right[i])) << rate << " " << i;
      }
    }
    expectSameNetwork(*block, *reference);
  }
}

TEST(CrossfeedBlock, FlushingDecayedStatesLeavesOutputsUnchanged) {
  // A burst of signal, then ten seconds of silence, then signal again.
  const std::size_t rate = 48000, burst = 4800, silence = 10 * rate;
  Signal in = randomSignal(burst + silence + burst, 13);
  std::fill(in.left.begin() + burst, in.left.begin() + burst + silence, 0.0f);
  std::fill(in.right.begin() + burst, in.right.begin() + burst + silence, 0.0f);
  for (bool retained : {false, true}) {
    auto block = NewCrossfeed(retained, rate);
    auto reference = NewCrossfeed(retained, rate);
    // The reference covers the whole signal in one go; the block network is stopped at the end of
    // the silence so that its states can be read there.
    const Signal expected = referenceRun(*reference, in, 0, in.left.size(), 0.8f, 1.0f);
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    // Both the length of the first call and the index where the signal returns: 4800 + 480000 =
    // 484800.
    const std::size_t block1 = burst + silence;
    block->ProcessBlock(in.left.data(), in.right.data(), out.left.data(), out.right.data(), block1,
                        0.8f, 1.0f);
    // The decayed states were flushed to exactly zero.
    bool flushed = true;
    for (int p = 0; p < 2; ++p) {
      for (int i = 0; i < kShapeCount; ++i) {
        flushed = flushed && block->Shape(p, i).d0 == 0 && block->Shape(p, i).d1 == 0;
      }
    }
    EXPECT_TRUE(flushed);
    // The returning burst starts from zeroed states, so a flush that came too early would show up
    // as changed output bits here.
    block->ProcessBlock(&in.left[block1], &in.right[block1], &out.left[block1], &out.right[block1],
                        burst, 0.8f, 1.0f);
    for (std::size_t i = 0; i < in.left.size(); ++i) {
      ASSERT_EQ(bits(out.left[i]), bits(expected.left[i])) << i;
      ASSERT_EQ(bits(out.right[i]), bits(expected.right[i])) << i;
    }
  }
}

TEST(CrossfeedBlock, RecoverChangesNothingForFiniteInput) {
  const Signal in = randomSignal(8000, 14);
  auto plain = NewCrossfeed(false, 44100);
  auto recovered = NewCrossfeed(false, 44100);
  Signal a{std::vector<float>(8000), std::vector<float>(8000)}, b = a;
  // Recover runs after each of the 16 blocks, so even a small change to a healthy state would have
  // time to reach the output.
  for (std::size_t at = 0; at < 8000; at += 500) {
    plain->ProcessBlock(&in.left[at], &in.right[at], &a.left[at], &a.right[at], 500, 0.9f, 0.5f);
    recovered->ProcessBlock(&in.left[at], &in.right[at], &b.left[at], &b.right[at], 500, 0.9f,
                            0.5f);
    recovered->Recover();
  }
  for (std::size_t i = 0; i < 8000; ++i) {
    ASSERT_EQ(bits(a.left[i]), bits(b.left[i])) << i;
    ASSERT_EQ(bits(a.right[i]), bits(b.right[i])) << i;
  }
  expectSameNetwork(*plain, *recovered);
}

TEST(CrossfeedBlock, RecoverEndsANonFiniteBurst) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (bool retained : {false, true}) {
    for (float value : bad) {
      auto network = NewCrossfeed(retained, 48000);
      Signal in = randomSignal(2048, 15);
      // Both channels are damaged because a retained network ignores its first input; a bad left
      // sample alone would leave it untouched. Frames 100 and 101 lie in the first sub-block.
      in.left[100] = value;
      in.right[101] = value;
      Signal out{std::vector<float>(2048), std::vector<float>(2048)};
      const std::size_t sub = 512;
      for (std::size_t at = 0; at < 2048; at += sub) {
        network->ProcessBlock(&in.left[at], &in.right[at], &out.left[at], &out.right[at], sub, 0.9f,
                              0.5f);
        network->Recover();
      }
      // Everything after the damaged sub-block is finite and all states are finite.
      for (std::size_t i = sub; i < 2048; ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
            << retained << " " << value << " frame " << i;
      }
      for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kShapeCount; ++i) {
          EXPECT_TRUE(std::isfinite(network->Shape(p, i).d0));
        }
      }
    }
  }
}

}  // namespace
}  // namespace sondrel::crossfeed
