// Plain <-> normalised mappings, value storage and default text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/param/builder.h"
#include "framework/param/parameter.h"

namespace zarnek::param {
namespace {

// Covers the two directions between plain values and positions in 0..1, the setters that store a
// position, and the text made from it. The stepped, continuous and logarithmic forms share the
// same edge rules: results are clamped, NaN maps to the bottom, and zero is positive. Storing is
// stricter than mapping, since the setters ignore non-finite input altogether. Build is used
// throughout because some ranges here are invalid on purpose and the mappings must still behave.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Both mapping suites use this row: input is a plain value for Normalize and a position for
// Denormalize. A step count of 0 means continuous.
struct MappingCase {
  const char* what;
  double min, max;
  int steps;
  double input;
  double expected;
};

class NormalizeTest : public testing::TestWithParam<MappingCase> {};

TEST_P(NormalizeTest, MapsPlainToNormalised) {
  const MappingCase& c = GetParam();
  auto p = New(1, "P").Range(c.min, c.max).Steps(c.steps).Build();
  EXPECT_EQ(p->Normalize(c.input), c.expected) << c.what;
  // The equality above treats -0.0 and 0 as equal, so the sign needs a check of its own.
  EXPECT_FALSE(std::signbit(p->Normalize(c.input))) << c.what;
}

// Stepped rows compute (plain - min) / steps without rounding: 0.5 over 2 steps stays 0.25.
// Continuous rows divide by the span: (5 + 10) / 20 = 0.75. An empty range would divide by zero
// and gives 0 for any input here; a reversed one also gives 0, where the bare formula would say (5
// - 10) / (0 - 10) = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeTest,
    testing::Values(MappingCase{"stepped middle", 0, 2, 2, 1, 0.5},
                    MappingCase{"stepped keeps fractions", 0, 2, 2, 0.5, 0.25},
                    MappingCase{"stepped above", 0, 2, 2, 7, 1},
                    MappingCase{"stepped below", 0, 2, 2, -3, 0},
                    MappingCase{"stepped divisor is the step count", 0, 10, 2, 1, 0.5},
                    MappingCase{"stepped NaN", 0, 2, 2, kNaN, 0},
                    MappingCase{"stepped +inf", 0, 2, 2, kInf, 1},
                    MappingCase{"continuous", 0, 100, 0, 25, 0.25},
                    MappingCase{"continuous offset range", -10, 10, 0, 5, 0.75},
                    MappingCase{"continuous clamps high", 0, 100, 0, 150, 1},
                    MappingCase{"continuous clamps low", 0, 100, 0, -5, 0},
                    MappingCase{"continuous NaN", 0, 100, 0, kNaN, 0},
                    MappingCase{"continuous -inf", 0, 100, 0, -kInf, 0},
                    MappingCase{"negative zero gives +0", 0, 100, 0, -0.0, 0},
                    MappingCase{"empty range", 3, 3, 0, 3, 0},
                    MappingCase{"empty range elsewhere", 3, 3, 0, 100, 0},
                    MappingCase{"reversed range", 10, 0, 0, 5, 0}));

class DenormalizeTest : public testing::TestWithParam<MappingCase> {};

TEST_P(DenormalizeTest, MapsNormalisedToPlain) {
  const MappingCase& c = GetParam();
  auto p = New(1, "P").Range(c.min, c.max).Steps(c.steps).Build();
  EXPECT_EQ(p->Denormalize(c.input), c.expected) << c.what;
}

// Stepped rows compute min + round(position * steps): 0.25 * 2 = 0.5 goes up to 1, while 0.24 * 2
// = 0.48 goes down to 0. The one-step half tells the rounding modes apart, since rounding ties to
// even would give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DenormalizeTest,
    testing::Values(MappingCase{"stepped rounds up from a quarter", 0, 2, 2, 0.25, 1},
                    MappingCase{"stepped rounds down below", 0, 2, 2, 0.24, 0},
                    MappingCase{"one step: a half rounds away from zero", 0, 1, 1, 0.5, 1},
                    MappingCase{"three steps: 1.5 rounds to 2", 0, 3, 3, 0.5, 2},
                    MappingCase{"stepped from min", 5, 7, 2, 1, 7},
                    MappingCase{"stepped clamps", 0, 2, 2, 1.5, 2},
                    MappingCase{"stepped NaN is min", 4, 6, 2, kNaN, 4},
                    MappingCase{"continuous", 0, 100, 0, 0.25, 25},
                    MappingCase{"continuous clamps high", 0, 100, 0, 2, 100},
                    MappingCase{"continuous clamps low", -10, 10, 0, -1, -10},
                    MappingCase{"continuous NaN is min", -10, 10, 0, kNaN, -10}));

TEST(LogarithmicMapping, UsesLog1pAndExpm1) {
  // With this factor the divisor ln(1 + 9) turns the natural logarithm into log10, so the expected
  // value can be computed independently. For r = 0.5 it is log10(5.5), about 0.74.
  const double factor = 9;  // normalised = log10(1 + 9 r)
  auto p = New(1, "Freq").Range(20, 20000).Logarithmic(factor).Build();
  const double span = 20000 - 20;
  for (double r : {0.1, 0.25, 0.5, 0.9}) {
    const double expected = std::log10(1 + 9 * r);
    const double n = p->Normalize(20 + r * span);
    EXPECT_NEAR(n, expected, 1e-14) << r;
    // The tolerance is wider than for the position because plain values run up to 20000, where
    // doubles are spaced further apart.
    EXPECT_NEAR(p->Denormalize(n), 20 + r * span, 1e-9) << r;
  }
  // The end points must be exact, not merely close, so that a host sending 0 or 1 gets the bounds
  // themselves.
  EXPECT_EQ(p->Normalize(20), 0);
  EXPECT_EQ(p->Normalize(20000), 1);
  EXPECT_EQ(p->Denormalize(0), 20);
  EXPECT_EQ(p->Denormalize(1), 20000);
  // 1 - 1e-16 rounds to the largest double below 1; the result must not overshoot max through
  // rounding.
  EXPECT_LE(p->Denormalize(1 - 1e-16), 20000);
}

TEST(LogarithmicMapping, StaysAccurateForTinyPositions) {
  // ln(1 + x) computed naively loses x entirely at this size.
  auto p = New(1, "P").Range(0, 1).Logarithmic(1).Build();
  const double x = 1e-17;
  // With factor 1 the position is ln(1 + x) / ln 2, about x / ln 2 for tiny x, and the way back is
  // about x * ln 2. The ratio is tested because an absolute tolerance would also accept a result
  // of 0.
  EXPECT_NEAR(p->Normalize(x) / (x / std::log(2.0)), 1, 1e-12);
  EXPECT_NEAR(p->Denormalize(x) / (x * std::log(2.0)), 1, 1e-12);
}

TEST(ParameterValue, SetNormalizedClampsAndIgnoresNonFinite) {
  auto p = New(1, "P").Range(0, 100).Default(50).Build();
  p->SetNormalized(1.5);
  EXPECT_EQ(p->GetNormalized(), 1);
  p->SetNormalized(-0.2);
  EXPECT_EQ(p->GetNormalized(), 0);
  // 0.3 is stored first so that a non-finite value wrongly clamped to 0 or 1 would show.
  p->SetNormalized(0.3);
  p->SetNormalized(kNaN);
  EXPECT_EQ(p->GetNormalized(), 0.3);
  p->SetNormalized(kInf);
  EXPECT_EQ(p->GetNormalized(), 0.3);
  // Infinity is dropped here, although Normalize itself maps it to an end of the range.
  p->SetPlain(kInf);
  EXPECT_EQ(p->GetNormalized(), 0.3);
  p->SetPlain(-kInf);
  EXPECT_EQ(p->GetNormalized(), 0.3);
  p->SetPlain(75);
  EXPECT_EQ(p->GetNormalized(), 0.75);
  EXPECT_EQ(p->GetPlain(), 75);
}

TEST(ParameterValue, NegativeZeroIsStoredAsPositiveZero) {
  auto p = New(1, "P").Range(-1, 1).Default(0.5).Build();
  p->SetNormalized(-0.0);
  EXPECT_EQ(p->GetNormalized(), 0);
  EXPECT_FALSE(std::signbit(p->GetNormalized()));
  // Moving away from 0 makes the next check depend on SetPlain, whose -1 is the range's min and so
  // position 0.
  p->SetNormalized(0.5);
  p->SetPlain(-1.0);
  EXPECT_FALSE(std::signbit(p->GetNormalized()));
}

struct FormatCase {
  double min, max;
  int steps;
  double normalized;
  const char* text;
};

class FormatValueTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatValueTest, PrintsThePlainValue) {
  const FormatCase& c = GetParam();
  // The unit is set so that the expected texts prove FormatValue leaves it out.
  auto p = New(1, "P").Range(c.min, c.max).Steps(c.steps).Unit("%").Build();
  EXPECT_EQ(p->FormatValue(c.normalized), c.text);
}

// Continuous values have two decimals and stepped ones none. Position 0.25 in -1..1 is -0.50. The
// last row is beyond a 64-bit integer and must still print in full, without an exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatValueTest,
    testing::Values(FormatCase{0, 100, 0, 0.5, "50.00"}, FormatCase{0, 100, 0, 0, "0.00"},
                    FormatCase{0, 100, 0, 1, "100.00"}, FormatCase{-1, 1, 0, 0.25, "-0.50"},
                    FormatCase{0, 1, 0, 1.0 / 3, "0.33"}, FormatCase{0, 2, 2, 0.5, "1"},
                    FormatCase{0, 2, 2, 1, "2"}, FormatCase{-3, -1, 2, 0, "-3"},
                    FormatCase{0, 1e20, 0, 1, "100000000000000000000.00"}));

TEST(FormatPlain, RoundsTheExactBinaryValue) {
  auto p = New(1, "P").Range(0, 10).Build();
  // 2.675 is stored as 2.67499999999999982236431605997495353221893310546875.
  EXPECT_EQ(p->FormatPlain(2.675), "2.67");
  EXPECT_EQ(p->FormatPlain(0.125), "0.12");  // an exact tie rounds to even
  EXPECT_EQ(p->FormatPlain(kNaN), "NaN");
  EXPECT_EQ(p->FormatPlain(kInf), "+Inf");
  EXPECT_EQ(p->FormatPlain(-kInf), "-Inf");
}

// The formatter receives the plain value, not the position: 0.5 of 0..10 arrives as 5.
TEST(FormatValue, UsesTheCustomFormatter) {
  auto p = New(1, "P")
               .Range(0, 10)
               .Formatter([](double plain) { return "v=" + std::to_string(int(plain)); }, nullptr)
               .Build();
  EXPECT_EQ(p->FormatValue(0.5), "v=5");
}

}  // namespace
}  // namespace zarnek::param
