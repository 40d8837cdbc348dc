/*
 * Checks the built-in biquad kernels in two steps: first that the registry lists them in a fixed
 * order, then that each one computes what Section computes. The kernel tests walk the global
 * registry's entries, so a newly registered kernel is covered without changes there.
 * Section::ProcessSample, run one sample at a time, serves as the reference for output and final
 * state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "dsp/biquad/kernels.h"
#include "dsp/biquad/registry.h"
#include "dsp/biquad/section.h"

namespace sondrel::biquad {
namespace {

// Comparing bit patterns is stricter than ==: 0.0 and -0.0 differ, while a NaN equals an identical
// NaN.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::vector<registry::OpEntry> builtinEntries() {
  RegisterBuiltinKernels();
  return registry::Global().Entries();
}

TEST(BiquadRegistry, HoldsTheThreeKernelsInOrderOnceOnly) {
  // builtinEntries registers again, so a size of three also proves that a repeated call adds no
  // duplicates.
  RegisterBuiltinKernels();
  const std::vector<registry::OpEntry> entries = builtinEntries();
  struct Expected {
    const char* name;
    registry::SIMDLevel level;
    int priority;
  };
  const Expected expected[] = {{"avx2", 3, 20}, {"sse2", 1, 10}, {"generic", 0, 0}};
  // Must stop here on a mismatch, since the loop below indexes expected by the size of entries.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].Name, expected[i].name);
    EXPECT_EQ(entries[i].Level, expected[i].level);
    EXPECT_EQ(entries[i].Priority, expected[i].priority);
    EXPECT_NE(entries[i].ProcessBlock, nullptr);
  }
}

TEST(BiquadRegistry, RegisterAppendsAtTheEnd) {
  registry::OpRegistry r;
  auto fn = [](const registry::Coefficients&, double d0, double d1,
               std::span<double>) -> registry::State {
    return {d0, d1};
  };
  r.Register("first", 0, 5, fn);
  // Higher level but lower priority than the first: sorting by descending level or ascending
  // priority would swap the two.
  r.Register("second", 1, -1, fn);
  const auto entries = r.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "first");
  EXPECT_EQ(entries[1].Name, "second");
  EXPECT_EQ(entries[1].Priority, -1);
}

// Coefficient sets: a lowpass-like stable section, a resonant one close to instability,
// the identity, and one with every sign flipped.
const registry::Coefficients kCoefficientSets[] = {
    {0.0675, 0.135, 0.0675, -1.143, 0.4128},
    {1.0012, -1.9979, 0.9968, -1.9979, 0.99806},
    {1, 0, 0, 0, 0},
    {-0.7, 0.3, -0.11, 0.5, -0.2},
};

TEST(BiquadKernels, MatchProcessSampleBitForBitOnAnyLength) {
  std::mt19937_64 rng(1234);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  // Lengths that are no multiple of a vector width exercise the leftover samples: 4099 is 1024
  // groups of four plus 3.
  const std::size_t lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 64, 257, 1000, 4099};
  for (const registry::OpEntry& entry : builtinEntries()) {
    for (const registry::Coefficients& c : kCoefficientSets) {
      for (std::size_t n : lengths) {
        std::vector<double> buffer(n);
        for (double& v : buffer) v = dist(rng);
        const double startD0 = dist(rng), startD1 = dist(rng);

        Section s;
        s.SetCoefficients({c.B0, c.B1, c.B2, c.A1, c.A2});
        s.d0 = startD0;
        s.d1 = startD1;
        std::vector<double> expected(n);
        // Has to run before ProcessBlock, which overwrites buffer with its output.
        for (std::size_t i = 0; i < n; ++i) expected[i] = s.ProcessSample(buffer[i]);

        const registry::State got = entry.ProcessBlock(c, startD0, startD1, buffer);
        SCOPED_TRACE(entry.Name + " length " + std::to_string(n));
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(bits(buffer[i]), bits(expected[i])) << i;
        EXPECT_EQ(bits(got.d0), bits(s.d0));
        EXPECT_EQ(bits(got.d1), bits(s.d1));
      }
    }
  }
}

TEST(BiquadKernels, EmptyBufferReturnsStateUnchanged) {
  for (const registry::OpEntry& entry : builtinEntries()) {
    // Both values are exact in binary, so plain equality suffices.
    const registry::State got = entry.ProcessBlock(kCoefficientSets[0], 0.125, -3.5, {});
    EXPECT_EQ(got.d0, 0.125) << entry.Name;
    EXPECT_EQ(got.d1, -3.5) << entry.Name;
  }
}

}  // namespace
}  // namespace sondrel::biquad
