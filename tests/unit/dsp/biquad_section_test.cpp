/*
 * Checks a single Section on its own. Its output is compared with the textbook difference
 * equation, and the remaining tests pin down which members setting coefficients, resetting and
 * flushing may change: coefficients and state are independent of each other.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dsp/biquad/section.h"

namespace zarnek::biquad {
namespace {

// The direct-form difference equation y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1]
// - a2 y[n-2]; with small integers every value is exact, so both forms must agree exactly.
std::vector<double> differenceEquation(const Coefficients& c, const std::vector<double>& x) {
  std::vector<double> y(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    // Samples before the start count as zero. For the impulse and coefficients 1 to 5 used below,
    // y[0] = 1, y[1] = 2 - 4 * 1 = -2 and y[2] = 3 - 4 * -2 - 5 * 1 = 6.
    const double x1 = n >= 1 ? x[n - 1] : 0, x2 = n >= 2 ? x[n - 2] : 0;
    const double y1 = n >= 1 ? y[n - 1] : 0, y2 = n >= 2 ? y[n - 2] : 0;
    y[n] = c.b0 * x[n] + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
  }
  return y;
}

TEST(BiquadSection, RealisesTheTransferFunctionWithSubtractedFeedback) {
  const Coefficients c{1, 2, 3, 4, 5};
  const std::vector<double> x{1, 0, 0, -2, 1, 0, 3};
  const std::vector<double> expected = differenceEquation(c, x);
  Section s;
  s.SetCoefficients(c);
  for (std::size_t n = 0; n < x.size(); ++n) EXPECT_EQ(s.ProcessSample(x[n]), expected[n]) << n;
}

TEST(BiquadSection, IdentityPassesInputAndKeepsZeroState) {
  Section s;
  s.SetCoefficients({1, 0, 0, 0, 0});
  for (double x : {0.25, -3.5, 1e-30, 7.0}) {
    EXPECT_EQ(s.ProcessSample(x), x);
    EXPECT_EQ(s.d0, 0);
    EXPECT_EQ(s.d1, 0);
  }
}

TEST(BiquadSection, SettingCoefficientsKeepsState) {
  Section s;
  s.SetCoefficients({0.5, 0.25, 0.125, -0.5, 0.25});
  s.ProcessSample(1.0);
  const double d0 = s.d0, d1 = s.d1;
  s.SetCoefficients({1, 0, 0, 0, 0});
  EXPECT_EQ(s.d0, d0);
  EXPECT_EQ(s.d1, d1);
  EXPECT_EQ(s.b0, 1);
  EXPECT_EQ(s.a2, 0);
}

TEST(BiquadSection, ResetClearsOnlyStateAndRestoresFreshResponse) {
  const Coefficients c{0.3, -0.2, 0.1, -1.1, 0.4};
  Section used;
  used.SetCoefficients(c);
  // The input cycles through -1, 0 and 1 to leave a history that Reset has to remove.
  for (int i = 0; i < 50; ++i) used.ProcessSample(i % 3 - 1.0);
  used.Reset();
  EXPECT_EQ(used.d0, 0);
  EXPECT_EQ(used.d1, 0);
  EXPECT_EQ(used.b0, c.b0);
  EXPECT_EQ(used.a1, c.a1);

  Section fresh;
  fresh.SetCoefficients(c);
  for (int i = 0; i < 64; ++i) {
    const double x = i == 0 ? 1.0 : 0.0;
    EXPECT_EQ(used.ProcessSample(x), fresh.ProcessSample(x)) << i;
  }
}

// The limit lies between 1e-201 and 1e-199 in magnitude. A value of 1e-45 survives, although it is
// below the normal range of a float. Giving d1 the opposite sign checks both words and both signs.
TEST(BiquadSection, FlushDenormalsZeroesOnlyNegligibleStateWords) {
  struct Case {
    double in, out;
  };
  const std::array<Case, 6> cases{
      {{1e-201, 0}, {-1e-250, 0}, {4.9e-324, 0}, {1e-199, 1e-199}, {-0.5, -0.5}, {1e-45, 1e-45}}};
  for (const Case& c : cases) {
    Section s;
    s.d0 = c.in;
    s.d1 = -c.in;
    s.FlushDenormals();
    EXPECT_EQ(s.d0, c.out) << c.in;
    EXPECT_EQ(s.d1, -c.out) << c.in;
  }
}

}  // namespace
}  // namespace zarnek::biquad
