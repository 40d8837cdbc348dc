// Decimal text read by ParseNumber and by ParseValue without a parser.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/param/builder.h"
#include "framework/param/errors.h"
#include "framework/param/number.h"

namespace zarnek::param {
namespace {

// Pins the number grammar: ParseNumber reads plain decimal text strictly, and ParseValue on a
// parameter without its own parser turns that number into a clamped position. The tables list what
// is accepted and refused, with a value of 0 alongside a refusal. The last test replaces the
// grammar with a custom parser, whose result still passes through the same normalisation.
struct Accepted {
  const char* text;
  double value;
};

class ParseNumberAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(ParseNumberAccepts, ReadsTheValue) {
  const auto r = ParseNumber(GetParam().text);
  ASSERT_TRUE(r.Ok()) << GetParam().text << ": " << r.error.Message();
  EXPECT_EQ(r.value, GetParam().value) << GetParam().text;
}

// The long rows are the largest finite double and the smallest positive one. Underflow is not an
// error: 1e-400 reads as 0. A zero mantissa stays 0 under any exponent, even one too long for an
// integer type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberAccepts,
    testing::Values(Accepted{"25", 25}, Accepted{"+25", 25}, Accepted{"-25", -25},
                    Accepted{"0.5", 0.5}, Accepted{".5", 0.5}, Accepted{"5.", 5},
                    Accepted{"2.5e1", 25}, Accepted{"2.5E+1", 25}, Accepted{"250e-1", 25},
                    Accepted{"007", 7}, Accepted{"0.1", 0.1},
                    Accepted{"1.7976931348623157e308", std::numeric_limits<double>::max()},
                    Accepted{"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
                    Accepted{"1e-400", 0}, Accepted{"0e999999999999999999999", 0},
                    Accepted{"0.000e400", 0}));

TEST(ParseNumber, UnderflowKeepsTheSign) {
  const auto r = ParseNumber("-1e-400");
  ASSERT_TRUE(r.Ok());
  // This also holds for -0.0, so signbit is needed to see the kept sign.
  EXPECT_EQ(r.value, 0);
  EXPECT_TRUE(std::signbit(r.value));
}

class ParseNumberRefuses : public testing::TestWithParam<const char*> {};

TEST_P(ParseNumberRefuses, WithAnInvalidNumberError) {
  const auto r = ParseNumber(GetParam());
  EXPECT_FALSE(r.Ok()) << GetParam() << " read as " << r.value;
  EXPECT_TRUE(base::Is(r.error, ErrInvalidNumber)) << r.error.Message();
  EXPECT_EQ(r.value, 0);
}

// Nothing is trimmed, and words, hex, digit grouping, decimal commas, unfinished exponents and
// digits outside ASCII are refused. Unlike underflow, overflow such as 1e999 is an error and does
// not become infinity.
INSTANTIATE_TEST_SUITE_P(Cases, ParseNumberRefuses,
                         testing::Values("", " 25", "25 ", "\t1", "inf", "+inf", "Infinity", "nan",
                                         "NaN", "0x10", "0x1p3", "1e", "1e+", "e5", ".", "-", "+",
                                         "--1", "+-1", "1,5", "1.2.3", "1e5.5", "1_000", "١",
                                         "1e999", "-1e999", "1e99999999999999999999"));

// The quotes make stray spaces visible, and the suffix separates a well-formed number that is too
// large from malformed text.
TEST(ParseNumber, MessagesQuoteTheText) {
  EXPECT_EQ(ParseNumber(" 25").error.Message(), "invalid number: \" 25\"");
  EXPECT_EQ(ParseNumber("1e999").error.Message(), "invalid number: \"1e999\" out of range");
}

TEST(ParseValue, NormalisesTheNumber) {
  auto p = New(1, "P").Range(0, 100).Build();
  const auto ok = p->ParseValue("25");
  ASSERT_TRUE(ok.Ok());
  EXPECT_EQ(ok.value, 0.25);
  // Numbers outside 0..100 are clamped, not refused.
  EXPECT_EQ(p->ParseValue("250").value, 1);
  EXPECT_EQ(p->ParseValue("-5").value, 0);
  // ParseNumber gives -0.0 for this text, so the sign has to disappear while normalising.
  EXPECT_FALSE(std::signbit(p->ParseValue("-1e-400").value));

  const auto spaced = p->ParseValue(" 25");
  EXPECT_TRUE(base::Is(spaced.error, ErrInvalidNumber));
  EXPECT_EQ(spaced.value, 0);
}

// An error unknown to the library, so finding it in the result proves that the parser's own error
// came through.
inline constexpr base::ErrorDef ErrMine{"mine"};

TEST(ParseValue, UsesTheCustomParser) {
  auto p = New(1, "P")
               .Range(0, 10)
               .Formatter(nullptr,
                          [](std::string_view text) -> base::Result<double> {
                            // The parser returns a plain value; 5 in 0..10 becomes 0.5 afterwards.
                            if (text == "half") return 5.0;
                            return ErrMine;
                          })
               .Build();
  EXPECT_EQ(p->ParseValue("half").value, 0.5);
  // "5" is a valid number, but a custom parser has the last word: there is no second attempt with
  // ParseNumber.
  const auto bad = p->ParseValue("5");
  EXPECT_TRUE(base::Is(bad.error, ErrMine));
  EXPECT_EQ(bad.error.Message(), "mine");
  EXPECT_EQ(bad.value, 0);
}

}  // namespace
}  // namespace zarnek::param
