/*
 * Pins down the exact text produced for floating-point numbers, quoted strings and 32-bit hex
 * values. Fixed tables cover the chosen forms and edge cases, and a seeded random run checks that
 * float text reads back to the same bits and carries no spare digit. One test switches the process
 * locale and puts it back afterwards.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace zarnek::base {
namespace {

struct FloatCase {
  double value;
  const char* text;
};

TEST(FormatFloat, PlainAndExponentForms) {
  const FloatCase cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {100, "100"},
      {50.0, "50"},
      {123456, "123456"},
      {999999, "999999"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {1e21, "1e+21"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {1.5e-5, "1.5e-05"},
      {0.00001, "1e-05"},
      {44100, "44100"},
      {1.0 / 3.0, "0.3333333333333333"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {1e100, "1e+100"},
      {-1e-100, "-1e-100"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(FormatFloat(c.value), c.text) << "value " << c.text;
  }
}

TEST(FormatFloat, NonFiniteValues) {
  EXPECT_EQ(FormatFloat(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(FormatFloat(std::numeric_limits<double>::infinity()), "+Inf");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST(FormatFloat, ShortestTextReadsBackAsTheSameValue) {
  std::mt19937_64 random(12345);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns rather than random values reach very large, very small and negative
    // numbers alike. The fixed seed makes a failure repeatable.
    double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    std::string text = FormatFloat(value);
    double back = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(err, std::errc()) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    // Comparing bits also tells -0 from 0, which compare equal as doubles.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    // Shortest: dropping the last significant digit loses the value.
    std::string::size_type e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string::size_type dot = mantissa.find('.');
    // Only a digit after the point can be dropped without shifting the others: 1.25e-07 becomes
    // 1.2e-07, but 125 would become 12.
    if (dot != std::string::npos && mantissa.size() > dot + 1) {
      std::string shorter =
          mantissa.substr(0, mantissa.size() - 1) + (e == std::string::npos ? "" : text.substr(e));
      double shorterValue = 0;
      std::from_chars(shorter.data(), shorter.data() + shorter.size(), shorterValue);
      ASSERT_NE(shorterValue, value) << text;
    }
  }
}

TEST(FormatFloat, IgnoresTheCLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string it returned.
  std::string saved = previous != nullptr ? previous : "C";
  // A failed setlocale leaves the locale unchanged, so the skip has nothing to restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  EXPECT_EQ(FormatFloat(50.25), "50.25");
  EXPECT_EQ(FormatFloat(1.5e-5), "1.5e-05");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Quote, EscapesLikeAQuotedLiteral) {
  struct Case {
    // A std::string rather than a char pointer, so that the case with an embedded null byte keeps
    // its full length of 5.
    std::string text;
    const char* quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"com.velloran.sondrel", R"("com.velloran.sondrel")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
      {"\a\b\f\v", R"("\a\b\f\v")"},
      {std::string("nul\0x", 5), R"("nul\x00x")"},
      {"\x1b[0m", R"("\x1b[0m")"},
      {"del\x7f", R"("del\x7f")"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"bad\xff", R"("bad\xff")"},
      {"\xc3", R"("\xc3")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
      {"nb\xc2\xa0sp", R"("nb\u00a0sp")"},
      {"zw\xe2\x80\x8b", R"("zw\u200b")"},
      {"\xc2\x85", R"("\u0085")"},
      {"\xef\xbb\xbf", R"("\ufeff")"},
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},       // private use
      {"\xe2\x81\xa5", R"("\u2065")"},               // unassigned
      {"\xc2\xad", R"("\u00ad")"},                   // soft hyphen (format)
      {"\xe3\x80\x80", R"("\u3000")"},               // ideographic space
      {"\xe2\x80\xa8", R"("\u2028")"},               // line separator
      {"\xcc\x81", "\"\xcc\x81\""},                  // combining mark prints
      {"\xe4\xb8\xad", "\"\xe4\xb8\xad\""},          // CJK ideograph
      {"\xf0\x9f\x8e\xa7", "\"\xf0\x9f\x8e\xa7\""},  // symbol outside the BMP
      {"\xf0\x9f\x8f\xbb", "\"\xf0\x9f\x8f\xbb\""},  // skin tone modifier (Sk)
      {"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},       // noncharacter
  };
  for (const Case& c : cases) EXPECT_EQ(Quote(c.text), c.quoted) << c.quoted;
}

TEST(FormatHex32, EightUpperCaseDigits) {
  EXPECT_EQ(FormatHex32(0), "0x00000000");
  // Six digits are padded with zeros to eight.
  EXPECT_EQ(FormatHex32(0xABCDEF), "0x00ABCDEF");
  EXPECT_EQ(FormatHex32(0xFFFFFFFFu), "0xFFFFFFFF");
  EXPECT_EQ(FormatHex32(0x80000001u), "0x80000001");
}

}  // namespace
}  // namespace zarnek::base
