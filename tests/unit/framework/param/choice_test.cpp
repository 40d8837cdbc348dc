// List parameters: shape, formatter and parser.
#include <gtest/gtest.h>

#include <limits>

#include "framework/param/choice.h"
#include "framework/param/errors.h"

namespace zarnek::param {
namespace {

// Checks how Choice turns a list of options into a stepped parameter whose text is the option
// names. The option values give the bounds, and the count less one gives the steps; FormatValue
// then goes from position to plain value to name, and ParseValue goes back from a name or alias to
// a position. Choice returns a builder, so TryBuild still validates the result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Shared two-option parameter. It uses EXPECT and not ASSERT because a fatal assertion returns
// without a value, which a function with a result cannot do.
std::shared_ptr<Parameter> offOn() {
  auto [p, err] = Choice(3, "Power", {{0, "Off", {}}, {1, "On", {}}}).TryBuild();
  EXPECT_TRUE(err.Ok()) << err.Message();
  return p;
}

TEST(Choice, IsAStepListParameter) {
  auto p = offOn();
  EXPECT_EQ(p->min, 0);
  EXPECT_EQ(p->max, 1);
  EXPECT_EQ(p->stepCount, 1);
  EXPECT_EQ(p->flags, kCanAutomate | kIsList);
  EXPECT_EQ(p->defaultValue, 0);
  EXPECT_EQ(p->GetNormalized(), 0);
}

// Three options give 2 steps over 0..2, so position 0.5 lands on plain value 1, which is "B".
TEST(Choice, DefaultIsTheFirstOption) {
  auto [p, err] = Choice(1, "M", {{0, "A", {}}, {1, "B", {}}, {2, "C", {}}}).TryBuild();
  ASSERT_TRUE(err.Ok());
  EXPECT_EQ(p->stepCount, 2);
  EXPECT_EQ(p->FormatValue(p->defaultValue), "A");
  EXPECT_EQ(p->FormatValue(0.5), "B");
  EXPECT_EQ(p->FormatValue(1), "C");
}

TEST(Choice, FormatterNamesAnIndexOrSaysUnknown) {
  auto p = offOn();
  struct Case {
    double plain;
    const char* text;
  };
  // Fractions are cut toward zero: 0.9 and -0.5 both give index 0, and 1.7 gives 1. Converting
  // NaN, an infinity or 1e300 to an integer is undefined in C++, so such input has to be caught
  // before any cast.
  for (const Case& c : {Case{0, "Off"}, Case{1, "On"}, Case{0.9, "Off"}, Case{1.7, "On"},
                        Case{-0.5, "Off"}, Case{7, "Unknown"}, Case{2, "Unknown"},
                        Case{-1, "Unknown"}, Case{kNaN, "Unknown"}, Case{kInf, "Unknown"},
                        Case{-kInf, "Unknown"}, Case{1e300, "Unknown"}, Case{-1e300, "Unknown"}}) {
    EXPECT_EQ(p->FormatPlain(c.plain), c.text) << c.plain;
  }
}

// Build is used because these values fail validation: 0..5 does not span one step.
TEST(Choice, FormatterPrefersAnExactValueMatch) {
  // Values 0, 5: plain 5 is the second option by value, 1 the second by index.
  auto p = Choice(1, "Odd", {{0, "Zero", {}}, {5, "Five", {}}}).Build();
  EXPECT_EQ(p->FormatPlain(5), "Five");
  EXPECT_EQ(p->FormatPlain(1), "Five");
  // 3 is neither an option's value nor a valid index.
  EXPECT_EQ(p->FormatPlain(3), "Unknown");
}

// On failure the normalised value is expected to be 0, so the refused rows carry 0 as well.
struct ParseCase {
  const char* text;
  bool ok;
  double normalized;
};

class ChoiceParse : public testing::TestWithParam<ParseCase> {};

// Five options at 0..4 make 4 steps, so option i parses to i / 4: Square is 0.25 and Kelvin 0.5.
TEST_P(ChoiceParse, MatchesNamesAndAliases) {
  auto p = Choice(1, "Shape",
                  {{0, "Sine", {"SIN", "İX"}},
                   {1, "Square", {"sq"}},
                   {2, "Kelvin", {}},
                   {3, "Σίσυφος", {}},
                   {4, "Straße", {}}})
               .Build();
  const ParseCase& c = GetParam();
  const auto r = p->ParseValue(c.text);
  EXPECT_EQ(r.Ok(), c.ok) << c.text << ": " << r.error.Message();
  EXPECT_EQ(r.value, c.normalized) << c.text;
}

// " Square" fails because the space spoils the name and the trimmed text is not the alias "sq".
// "Sin" succeeds through the alias "SIN". The last row is a byte that is not valid UTF-8 and must
// simply match nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceParse,
    testing::Values(ParseCase{"Sine", true, 0}, ParseCase{"sine", true, 0},
                    ParseCase{"SQUARE", true, 0.25},
                    // Names are compared with the untrimmed text, aliases with
                    // the trimmed and lowered one.
                    ParseCase{" Square", false, 0}, ParseCase{" sq\t", true, 0.25},
                    ParseCase{"\u00A0SIN\u3000", true, 0}, ParseCase{"Sin", true, 0},
                    // Lowering maps U+0130 to i, which folding alone does not.
                    ParseCase{"ix", true, 0}, ParseCase{"İx", true, 0},
                    // Simple folding: the Kelvin sign is K, final sigma is sigma,
                    // but sharp s is not "ss".
                    ParseCase{"\u212Aelvin", true, 0.5}, ParseCase{"ΣΊΣΥΦΟΣ", true, 0.75},
                    ParseCase{"σίσυφος", true, 0.75}, ParseCase{"σίσυφοσ", true, 0.75},
                    ParseCase{"STRASSE", false, 0}, ParseCase{"STRAẞE", true, 1},
                    ParseCase{"Squar", false, 0}, ParseCase{"", false, 0},
                    ParseCase{"\xff", false, 0}));

TEST(Choice, UnknownTextMessage) {
  auto p = offOn();
  const auto r = p->ParseValue("x");
  EXPECT_EQ(r.error.Message(), "unknown option: x");
  EXPECT_TRUE(base::Is(r.error, ErrUnknownOption));
  // The message repeats the text untrimmed, hence two spaces after the colon.
  EXPECT_EQ(p->ParseValue(" On").error.Message(), "unknown option:  On");
  EXPECT_EQ(p->ParseValue("on").value, 1);
}

// An empty list must yield this one error, without a range or step message beside it, and
// formatting must cope with having no option to name.
TEST(Choice, NoOptionsFormatsEmptyAndReportsOnlyThat) {
  auto [p, err] = Choice(2, "Mode", {}).TryBuild();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FormatValue(0.5), "");
  EXPECT_EQ(err.Message(), "\"Mode\": choice parameter requires at least one option");
  EXPECT_TRUE(base::Is(err, ErrNoOptions));
  EXPECT_FALSE(base::Is(err, ErrMissingName));
  // Without a parser the text is read as a number.
  EXPECT_EQ(p->ParseValue("0.5").value, 0.5);
}

// One option makes min equal max, which the range check refuses. Values 0, 2, 4 cover a span of 4
// with 2 steps and fail too. A list may start anywhere as long as it rises by one: 10 and 11 span
// exactly 1 step.
TEST(Choice, SpacingOtherThanOneFailsValidation) {
  auto single = Choice(1, "One", {{0, "Only", {}}}).TryBuild();
  EXPECT_TRUE(base::Is(single.error, ErrInvalidRange));

  auto spaced = Choice(1, "Even", {{0, "A", {}}, {2, "B", {}}, {4, "C", {}}}).TryBuild();
  EXPECT_EQ(spaced.error.Message(),
            "\"Even\": range 0..4 does not span 2 steps: invalid step count");

  auto shifted = Choice(1, "Shifted", {{10, "A", {}}, {11, "B", {}}}).TryBuild();
  EXPECT_TRUE(shifted.error.Ok());
  EXPECT_EQ(shifted.param->FormatValue(1), "B");
}

}  // namespace
}  // namespace zarnek::param
