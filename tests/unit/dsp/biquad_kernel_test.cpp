/*
 * Runs the registered biquad kernels against a plain scalar reference and requires the same
 * results. A kernel test draws a signal and starting states from a seeded generator, filters them
 * one sample at a time with ProcessSample, then gives a copy of the same start to the function
 * pointers of a registry entry. Outputs and delay cells are compared as values, end states by bit
 * pattern, so a kernel may reorder its work but not its rounding. The registry tests cover what
 * the kernel tests build on: which entries exist, their order, and which one a given instruction
 * set level selects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/biquad/kernels.h"
#include "dsp/biquad/registry.h"
#include "dsp/biquad/section.h"

namespace zarnek::biquad {
namespace {

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Registers before reading, so a test that uses this works alone and in whatever order the tests
// run. That relies on repeated registration adding nothing. The vector is returned by value, so a
// range-for over the call keeps the entries alive until the loop ends, and references to them may
// be held inside it.
std::vector<registry::OpEntry> builtinEntries() {
  RegisterBuiltinKernels();
  return registry::Global().Entries();
}

// Registration happens twice here, once directly and once inside builtinEntries, so finding three
// entries rather than six shows that the second call had no effect.
TEST(BiquadRegistry, HoldsTheThreeKernelsInOrderOnceOnly) {
  RegisterBuiltinKernels();
  const std::vector<registry::OpEntry> entries = builtinEntries();
  struct Expected {
    const char* name;
    registry::SIMDLevel level;
    int priority;
  };
  // The order is part of what is checked: the highest level and priority come first and the
  // portable kernel last.
  const Expected expected[] = {{"avx2", 3, 20}, {"sse2", 1, 10}, {"generic", 0, 0}};
  // This has to be an ASSERT, since the loop below runs to entries.size() and would read past the
  // end of expected if there were more entries.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].level, expected[i].level);
    EXPECT_EQ(entries[i].priority, expected[i].priority);
    EXPECT_NE(entries[i].processBlock, nullptr);
  }
}

// Uses a registry of its own so that the global one keeps just the built-in kernels. The second
// entry has the higher level, 1 against 0, and still stays behind the first, so Register does not
// sort by falling level; choosing the best entry is left to Select.
TEST(BiquadRegistry, RegisterAppendsAtTheEnd) {
  registry::OpRegistry r;
  // This stub and the three after it only need the right signatures to be accepted by Register.
  // None of them is called in this test.
  auto fn = [](const registry::Coefficients&, double d0, double d1,
               std::span<double>) -> registry::State {
    return {d0, d1};
  };
  auto chain = [](StereoChain&, const float*, const float*, float*, float*, std::size_t, double) {};
  auto add = [](const float*, const float*, const float*, const float*, float*, float*, std::size_t,
                double) {};
  auto mix = [](StereoChain&, DelayRings&, const float*, const float*, float*, float*, std::size_t,
                double, double) { return true; };
  r.Register("first", 0, 5, fn, chain, add, mix);
  r.Register("second", 1, -1, fn, chain, add, mix);
  const auto entries = r.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "first");
  EXPECT_EQ(entries[1].name, "second");
  EXPECT_EQ(entries[1].priority, -1);
}

// Coefficient sets: a lowpass-like stable section, a resonant one close to instability,
// the identity, and one with every sign flipped.
const registry::Coefficients kCoefficientSets[] = {
    {0.0675, 0.135, 0.0675, -1.143, 0.4128},
    {1.0012, -1.9979, 0.9968, -1.9979, 0.99806},
    {1, 0, 0, 0, 0},
    {-0.7, 0.3, -0.11, 0.5, -0.2},
};

// Both sides begin from the same random, nonzero state, so a kernel that started from silence
// would fail at the first samples. The short lengths leave different remainders after steps of two
// or four samples, and the long ones do the same after many full steps: 257 is 64 steps of four
// plus 1, and 4099 is 1024 steps plus 3.
TEST(BiquadKernels, MatchProcessSampleBitForBitOnAnyLength) {
  std::mt19937_64 rng(1234);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  const std::size_t lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 64, 257, 1000, 4099};
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (const registry::Coefficients& c : kCoefficientSets) {
      for (std::size_t n : lengths) {
        std::vector<double> buffer(n);
        for (double& v : buffer) v = dist(rng);
        const double startD0 = dist(rng), startD1 = dist(rng);

        Section s;
        s.SetCoefficients({c.b0, c.b1, c.b2, c.a1, c.a2});
        s.d0 = startD0;
        s.d1 = startD1;
        std::vector<double> expected(n);
        // The reference has to be finished before the kernel runs, because processBlock filters
        // buffer in place and the input is gone afterwards.
        for (std::size_t i = 0; i < n; ++i) expected[i] = s.ProcessSample(buffer[i]);

        const registry::State got = entry.processBlock(c, startD0, startD1, buffer);
        SCOPED_TRACE(entry.name + " length " + std::to_string(n));
        // The ASSERT ends the test at the first differing sample. With feedback one wrong sample
        // usually spoils those after it, so going on would print up to thousands of follow-up
        // failures.
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(bits(buffer[i]), bits(expected[i])) << i;
        EXPECT_EQ(bits(got.d0), bits(s.d0));
        EXPECT_EQ(bits(got.d1), bits(s.d1));
      }
    }
  }
}

// With no samples the state must come back as it was passed in. The two values differ, so
// returning d0 and d1 in swapped order would be noticed as well.
TEST(BiquadKernels, EmptyBufferReturnsStateUnchanged) {
  for (const registry::OpEntry& entry : builtinEntries()) {
    const registry::State got = entry.processBlock(kCoefficientSets[0], 0.125, -3.5, {});
    EXPECT_EQ(got.d0, 0.125) << entry.name;
    EXPECT_EQ(got.d1, -3.5) << entry.name;
  }
}

TEST(BiquadRegistry, SelectTakesTheBestEntryUpToTheCeiling) {
  RegisterBuiltinKernels();
  const registry::SIMDLevel supported = registry::SupportedLevel();
  struct Case {
    registry::SIMDLevel ceiling;
    const char* name;
  };
  // The expected name depends on the machine running the test: a ceiling only limits the choice,
  // and the processor must support the level too. Where SSE2 is the best available, a ceiling of
  // kAVX2 still has to give "sse2".
  const Case cases[] = {{registry::kPortable, "generic"},
                        {registry::kSSE2, supported >= registry::kSSE2 ? "sse2" : "generic"},
                        {registry::kAVX2, supported >= registry::kAVX2   ? "avx2"
                                          : supported >= registry::kSSE2 ? "sse2"
                                                                         : "generic"}};
  for (const Case& c : cases) EXPECT_EQ(SelectKernels(c.ceiling).name, c.name) << c.ceiling;
  // The lowest level registered is 0, so a ceiling of -1 admits no entry. Select then answers with
  // an entry whose function pointer is null, which a caller can test for.
  EXPECT_EQ(registry::Global().Select(-1).processStereoChain, nullptr);
}

// A chain whose twelve coefficient sets all differ, with states left by earlier signal.
StereoChain unevenChain(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> jitter(-0.01, 0.01), state(-0.5, 0.5);
  StereoChain chain;
  for (int channel = 0; channel < 2; ++channel) {
    for (int i = 0; i < kChainSections; ++i) {
      // Only the first two sets are used, in a checkerboard: channel 0 starts with set 0 and
      // channel 1 with set 1, and they alternate from section to section. Neighbouring sections
      // and the same section of both channels therefore differ clearly, and a kernel that mixed up
      // lanes would give different output.
      const registry::Coefficients& base = kCoefficientSets[(channel + i) % 2];
      // Going through Lane keeps this function independent of how channels and sections are laid
      // out in the arrays.
      const int k = StereoChain::Lane(channel, i);
      chain.b0[k] = base.b0 + jitter(rng);
      chain.b1[k] = base.b1 + jitter(rng);
      chain.b2[k] = base.b2 + jitter(rng);
      chain.a1[k] = base.a1 + jitter(rng);
      chain.a2[k] = base.a2 + jitter(rng);
      chain.d0[k] = state(rng);
      chain.d1[k] = state(rng);
    }
  }
  return chain;
}

// The reference sends a frame through the sections of a channel in order, keeps the result in
// double, applies the gain and rounds to float once at the end. A kernel that rounded between
// sections, or applied the gain after narrowing, could differ in the last bit. Each kernel also
// runs with its outputs on top of its inputs, where it must read a frame before overwriting it.
TEST(BiquadKernels, StereoChainMatchesProcessSampleBitForBit) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<float> dist(-1, 1);
  // Every fill and drain case of the pipelines, a piece boundary, and long runs.
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 20; ++n) lengths.push_back(n);
  for (std::size_t n : {255, 256, 257, 258, 259, 513, 1000}) lengths.push_back(n);
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (std::size_t n : lengths) {
      for (bool inPlace : {false, true}) {
        const StereoChain start = unevenChain(rng);
        std::vector<float> in0(n), in1(n);
        for (std::size_t t = 0; t < n; ++t) {
          in0[t] = dist(rng);
          in1[t] = dist(rng);
        }
        const double gain = -0.75;

        // Filtering changes the states held in the chain, so the reference and the kernel each
        // need their own copy of start.
        StereoChain expected = start;
        std::vector<float> want0(n), want1(n);
        for (std::size_t t = 0; t < n; ++t) {
          double v = in0[t], w = in1[t];
          for (int i = 0; i < kChainSections; ++i) {
            v = expected.ProcessSample(0, i, v);
            w = expected.ProcessSample(1, i, w);
          }
          want0[t] = static_cast<float>(v * gain);
          want1[t] = static_cast<float>(w * gain);
        }

        StereoChain got = start;
        std::vector<float> out0(n), out1(n);
        if (inPlace) {
          out0 = in0;
          out1 = in1;
          entry.processStereoChain(got, out0.data(), out1.data(), out0.data(), out1.data(), n,
                                   gain);
        } else {
          entry.processStereoChain(got, in0.data(), in1.data(), out0.data(), out1.data(), n, gain);
        }
        SCOPED_TRACE(entry.name + " length " + std::to_string(n) + " in place " +
                     std::to_string(inPlace));
        for (std::size_t t = 0; t < n; ++t) {
          ASSERT_EQ(out0[t], want0[t]) << t;
          ASSERT_EQ(out1[t], want1[t]) << t;
        }
        for (int k = 0; k < kChainLanes; ++k) {
          EXPECT_EQ(bits(got.d0[k]), bits(expected.d0[k])) << k;
          EXPECT_EQ(bits(got.d1[k]), bits(expected.d1[k])) << k;
        }
      }
    }
  }
}

// The kernels of an entry that mix a run of n frames through the ring: the one for any
// length and, for the shortest runs, the one for exactly n frames.
struct RingMix {
  // Only used to label failures; the fixed-length variant carries the suffix " fixed".
  std::string name;
  // Takes no frame count, because the length is already bound when the RingMix is made. The caller
  // must supply buffers of exactly the n it passed to ringMixes. The result tells whether the
  // chain's states are finite after the run.
  std::function<bool(StereoChain&, DelayRings&, const float*, const float*, float*, float*, double,
                     double)>
      run;
};

// The first mix captures entry by reference and n by value, so the returned list must not outlive
// the entry. The tests keep to this by using it inside the loop over the entries.
std::vector<RingMix> ringMixes(const registry::OpEntry& entry, std::size_t n) {
  std::vector<RingMix> mixes{
      {entry.name,
       [&entry, n](StereoChain& chain, DelayRings& rings, const float* in0, const float* in1,
                   float* out0, float* out1, double directGain, double crossGain) {
         return entry.processCrossMix(chain, rings, in0, in1, out0, out1, n, directGain, crossGain);
       }}};
  // The table of fixed kernels starts at one frame, so a run of n frames sits at index n - 1. Zero
  // has to be excluded, since n is unsigned and 0 - 1 would wrap to a huge index.
  if (n >= 1 && n <= kFixedCrossMixRuns) {
    mixes.push_back({entry.name + " fixed", entry.processFixedCrossMix[n - 1]});
  }
  return mixes;
}

TEST(BiquadKernels, CrossMixMatchesProcessSampleThroughTheRingBitForBit) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<float> dist(-1, 1);
  // Rings shorter than, as long as and longer than the runs, runs that wrap at their first,
  // second or later frame, a position a shrunk ring no longer covers, and one that runs of
  // up to 18 frames do not take past the ring's end.
  struct Ring {
    std::size_t length, position;
  };
  const Ring rings[] = {{1, 0},   {2, 1},   {2, 0}, {3, 0}, {4, 2},
                        {17, 16}, {17, 15}, {5, 9}, {24, 5}};
  // More cells than the longest ring of 24, so a kernel that writes beyond ring.length changes a
  // cell that the comparison of the whole vectors at the end will notice.
  constexpr std::size_t kCells = 32;
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (std::size_t n = 0; n <= 20; ++n) {
      for (const RingMix& mix : ringMixes(entry, n)) {
        for (const Ring& ring : rings) {
          for (bool inPlace : {false, true}) {
            const StereoChain start = unevenChain(rng);
            std::vector<float> in0(n), in1(n), cells0(kCells), cells1(kCells);
            for (std::size_t t = 0; t < n; ++t) {
              in0[t] = dist(rng);
              in1[t] = dist(rng);
            }
            for (std::size_t k = 0; k < kCells; ++k) {
              cells0[k] = dist(rng);
              cells1[k] = dist(rng);
            }
            // Float constants widened to double. The product of two float significands needs at
            // most 48 bits and a double holds 53, so input times directGain is exact, and a kernel
            // gets the same sum with or without a fused multiply-add.
            const double directGain = 0.9f, crossGain = -0.5f;

            StereoChain expected = start;
            std::vector<float> want0(n), want1(n), wantCells0 = cells0, wantCells1 = cells1;
            std::size_t position = ring.position;
            for (std::size_t t = 0; t < n; ++t) {
              // Channel 0 of the chain filters input 1, channel 1 input 0.
              double v = in1[t], w = in0[t];
              for (int i = 0; i < kChainSections; ++i) {
                v = expected.ProcessSample(0, i, v);
                w = expected.ProcessSample(1, i, w);
              }
              // The position moves before the cell is used, and >= rather than == also catches a
              // position outside the ring. Length 4 at position 2 visits cells 3, 0, 1, 2; length
              // 5 at position 9 steps to 10 and restarts at 0.
              if (++position >= ring.length) position = 0;
              // The cells are read here before this frame's filtered samples replace them below,
              // so a sample comes back exactly ring.length frames later. Input 1 filtered by
              // channel 0 goes into the first ring and is heard on output 0, which is how the two
              // sides cross.
              want0[t] =
                  static_cast<float>(double{wantCells0[position]} + double{in0[t]} * directGain);
              want1[t] =
                  static_cast<float>(double{wantCells1[position]} + double{in1[t]} * directGain);
              wantCells0[position] = static_cast<float>(v * crossGain);
              wantCells1[position] = static_cast<float>(w * crossGain);
            }

            StereoChain got = start;
            // DelayRings only points at the vectors, so the kernel changes cells0 and cells1
            // themselves. The reference worked on copies made earlier.
            DelayRings delay{cells0.data(), cells1.data(), ring.length, ring.position};
            std::vector<float> out0(n), out1(n);
            bool finite = false;
            if (inPlace) {
              out0 = in0;
              out1 = in1;
              finite = mix.run(got, delay, out0.data(), out1.data(), out0.data(), out1.data(),
                               directGain, crossGain);
            } else {
              finite = mix.run(got, delay, in0.data(), in1.data(), out0.data(), out1.data(),
                               directGain, crossGain);
            }
            SCOPED_TRACE(mix.name + " length " + std::to_string(n) + " ring " +
                         std::to_string(ring.length) + " in place " + std::to_string(inPlace));
            // A run of no frames must leave the position as given, even the 9 that lies outside a
            // ring of 5.
            EXPECT_EQ(delay.position, position);
            EXPECT_TRUE(finite);
            for (std::size_t t = 0; t < n; ++t) {
              ASSERT_EQ(out0[t], want0[t]) << t;
              ASSERT_EQ(out1[t], want1[t]) << t;
            }
            EXPECT_EQ(cells0, wantCells0);
            EXPECT_EQ(cells1, wantCells1);
            for (int k = 0; k < kChainLanes; ++k) {
              EXPECT_EQ(bits(got.d0[k]), bits(expected.d0[k])) << k;
              EXPECT_EQ(bits(got.d1[k]), bits(expected.d1[k])) << k;
            }
          }
        }
      }
    }
  }
}

// Here the delay is a straight line without wrapping. The two channels are interleaved, and frame
// t reads at t and writes at t + delay. The last write of a run lands on index 2 * (delay + n) -
// 1, which is why cells holds 2 * (delay + n) values: with delay 2 and three frames that is 10
// values, the last at index 9.
TEST(BiquadKernels, DelayedMixMatchesProcessSampleThroughTheLineBitForBit) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<float> dist(-1, 1);
  // Every fill and drain case of the pipelines and of the two-frame steps, runs around the
  // block path's switch to the line and its longest run, on lines of one cell (which two
  // frames at once must not read ahead of), two, and the delays of 48 and 384 kHz.
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 9; ++n) lengths.push_back(n);
  for (std::size_t n : {127, 128, 129, 511, 512}) lengths.push_back(n);
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (std::size_t delay : {1, 2, 3, 17, 134}) {
      for (std::size_t n : lengths) {
        for (bool inPlace : {false, true}) {
          const StereoChain start = unevenChain(rng);
          std::vector<float> in0(n), in1(n), cells(2 * (delay + n));
          for (std::size_t t = 0; t < n; ++t) {
            in0[t] = dist(rng);
            in1[t] = dist(rng);
          }
          for (float& c : cells) c = dist(rng);
          const double directGain = 0.9f, crossGain = -0.5f;

          StereoChain expected = start;
          std::vector<float> want0(n), want1(n), wantCells = cells;
          for (std::size_t t = 0; t < n; ++t) {
            // Channel 0 of the chain filters input 1, channel 1 input 0.
            double v = in1[t], w = in0[t];
            for (int i = 0; i < kChainSections; ++i) {
              v = expected.ProcessSample(0, i, v);
              w = expected.ProcessSample(1, i, w);
            }
            want0[t] = static_cast<float>(double{wantCells[2 * t]} + double{in0[t]} * directGain);
            want1[t] =
                static_cast<float>(double{wantCells[2 * t + 1]} + double{in1[t]} * directGain);
            // With a delay of 1, frame 0 writes cells 2 and 3, which frame 1 reads. A kernel that
            // handles two frames together must still pass the first one's result to the second.
            wantCells[2 * (t + delay)] = static_cast<float>(v * crossGain);
            wantCells[2 * (t + delay) + 1] = static_cast<float>(w * crossGain);
          }

          StereoChain got = start;
          std::vector<float> out0(n), out1(n);
          const DelayLines lines{cells.data(), delay};
          bool finite = false;
          if (inPlace) {
            out0 = in0;
            out1 = in1;
            finite = entry.processDelayedMix(got, lines, out0.data(), out1.data(), out0.data(),
                                             out1.data(), n, directGain, crossGain);
          } else {
            finite = entry.processDelayedMix(got, lines, in0.data(), in1.data(), out0.data(),
                                             out1.data(), n, directGain, crossGain);
          }
          SCOPED_TRACE(entry.name + " length " + std::to_string(n) + " delay " +
                       std::to_string(delay) + " in place " + std::to_string(inPlace));
          EXPECT_TRUE(finite);
          for (std::size_t t = 0; t < n; ++t) {
            ASSERT_EQ(out0[t], want0[t]) << t;
            ASSERT_EQ(out1[t], want1[t]) << t;
          }
          // Compares the whole line, including the first cells, which a run may read but must
          // leave alone.
          EXPECT_EQ(cells, wantCells);
          for (int k = 0; k < kChainLanes; ++k) {
            EXPECT_EQ(bits(got.d0[k]), bits(expected.d0[k])) << k;
            EXPECT_EQ(bits(got.d1[k]), bits(expected.d1[k])) << k;
          }
        }
      }
    }
  }
}

// The bad value is put in the last frame, so a kernel that judged the states before finishing the
// run would wrongly report success. It enters through input 0 and thus reaches channel 1 of the
// chain. The generator is seeded anew for each case, so they all start from the same chain.
TEST(BiquadKernels, CrossMixReportsANonFiniteState) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()};
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (float value : bad) {
      for (std::size_t n : {1, 2, 3, 4, 5}) {
        for (const RingMix& mix : ringMixes(entry, n)) {
          std::mt19937_64 rng(8);
          StereoChain chain = unevenChain(rng);
          std::vector<float> in0(n, 0.25f), in1(n, -0.5f), out0(n), out1(n), cells0(4), cells1(4);
          in0[n - 1] = value;
          DelayRings delay{cells0.data(), cells1.data(), 4, 0};
          EXPECT_FALSE(
              mix.run(chain, delay, in0.data(), in1.data(), out0.data(), out1.data(), 0.9, 0.5))
              << mix.name << " " << value << " " << n;
          EXPECT_FALSE(chain.StatesFinite());
        }
      }
    }
  }
}

// Each section with B0 = B1 = B2 = A1 = 0 and A2 = -1 swaps its two states every frame
// without changing them, so that a large finite or subnormal state is still there at the
// end of a run of any length.
StereoChain swappingChain() {
  StereoChain chain;
  // With zero feed-forward coefficients a section ignores its input, so a value planted in one
  // section's state does not spread to the sections after it.
  for (int i = 0; i < kChainSections; ++i) chain.SetCoefficients(i, {0, 0, 0, 0, -1});
  return chain;
}

// The returned flag must agree with StatesFinite on a chain filtered sample by sample, whether the
// value stays, decays or grows out of range. A false alarm counts as a failure just like a missed
// infinity.
TEST(BiquadKernels, CrossMixDecidesFinitenessAsTheStoredStates) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMax = std::numeric_limits<double>::max();
  // The finite values are there to catch shortcuts. Two states of kMax add up to infinity, 1e300
  // does not fit in a float, and the last two are subnormal, which is still finite.
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           kInf,
                           -kInf,
                           kMax,
                           -kMax,
                           1e300,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           -1e-310};
  std::mt19937_64 rng(9);
  // The order matters: the swapping chain is recognised below by the address of chains[1], so the
  // loop must also go over the array by reference.
  const StereoChain chains[] = {unevenChain(rng), swappingChain()};
  const std::vector<float> in0(16, 0.25f), in1(16, -0.5f);
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (const StereoChain& start : chains) {
      for (double value : values) {
        // One state word holding the value, or (the last case) every word, whose sum a
        // large value would take out of range.
        for (int word = 0; word <= 2 * kChainLanes; ++word) {
          for (std::size_t n : {1, 2, 3, 4, 5, 8, 9, 16}) {
            StereoChain got = start;
            if (word == 2 * kChainLanes) {
              got.d0.fill(value);
              got.d1.fill(value);
            } else {
              (word < kChainLanes ? got.d0[word] : got.d1[word - kChainLanes]) = value;
            }
            StereoChain expected = got;
            for (std::size_t t = 0; t < n; ++t) {
              double v = in1[t], w = in0[t];
              for (int i = 0; i < kChainSections; ++i) {
                v = expected.ProcessSample(0, i, v);
                w = expected.ProcessSample(1, i, w);
              }
            }
            // The swapping chain keeps every finite value to the end.
            if (&start == &chains[1] && std::isfinite(value)) {
              ASSERT_TRUE(expected.StatesFinite());
            }
            // The mixes of one case share these buffers although each run changes them. That
            // cannot affect the result, because delay cells feed only the outputs and never the
            // chain whose states are judged.
            std::vector<float> out0(n), out1(n), cells0(32), cells1(32), line(2 * (24 + n));
            StereoChain onLine = got;
            for (const RingMix& mix : ringMixes(entry, n)) {
              StereoChain onRing = got;
              DelayRings delay{cells0.data(), cells1.data(), 24, 0};
              const bool finite = mix.run(onRing, delay, in0.data(), in1.data(), out0.data(),
                                          out1.data(), 0.9, 0.5);
              EXPECT_EQ(finite, expected.StatesFinite())
                  << mix.name << " " << value << " word " << word << " length " << n;
            }
            const bool finiteOnLine =
                entry.processDelayedMix(onLine, {line.data(), 24}, in0.data(), in1.data(),
                                        out0.data(), out1.data(), n, 0.9, 0.5);
            EXPECT_EQ(finiteOnLine, expected.StatesFinite())
                << entry.name << " on a line " << value << " word " << word << " length " << n;
          }
        }
      }
    }
  }
}

// Each output is e + x * gain, computed in double and rounded to float once. The outputs lie on
// top of the x inputs, so the originals x0 and x1 are kept for the expected values.
TEST(BiquadKernels, ScaledAddRoundsEachFrameOnceAndMayWorkInPlace) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> dist(-1, 1);
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (std::size_t n : {0, 1, 3, 4, 5, 8, 11, 64}) {
      std::vector<float> x0(n), x1(n), e0(n), e1(n);
      for (std::size_t j = 0; j < n; ++j) {
        x0[j] = dist(rng);
        x1[j] = dist(rng);
        e0[j] = dist(rng);
        e1[j] = dist(rng);
      }
      const double gain = 0.9f;
      std::vector<float> out0 = x0, out1 = x1;
      entry.scaledAdd(out0.data(), out1.data(), e0.data(), e1.data(), out0.data(), out1.data(), n,
                      gain);
      for (std::size_t j = 0; j < n; ++j) {
        ASSERT_EQ(out0[j], static_cast<float>(double{e0[j]} + double{x0[j]} * gain))
            << entry.name << " " << j;
        ASSERT_EQ(out1[j], static_cast<float>(double{e1[j]} + double{x1[j]} * gain))
            << entry.name << " " << j;
      }
    }
  }
}

}  // namespace
}  // namespace zarnek::biquad
