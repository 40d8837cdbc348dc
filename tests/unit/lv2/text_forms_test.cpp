// The text forms of the generated Turtle: port symbols and file names from
// display names, string literals, numbers and relative IRIs.
#include <gtest/gtest.h>

#include <string>

#include "lv2/symbols.h"
#include "lv2/turtle.h"

namespace zarnek::lv2 {
namespace {

TEST(SymbolFor, GivesLowerSnakeASCIIThatStartsWithALetter) {
  const struct {
    const char* title;
    const char* symbol;
  } cases[] = {
      {"Effect", "effect"},
      {"Stereo Width", "stereo_width"},
      {"  Gain (dB)  ", "gain_db"},
      {"Low-Cut / Hz", "low_cut_hz"},
      {"3 Band", "p_3_band"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "gr_e"},  // UTF-8 bytes are not ASCII letters
      {"", "p"},
      {"%%", "p"},
  };
  for (const auto& c : cases) EXPECT_EQ(SymbolFor(c.title), c.symbol) << c.title;
}

TEST(SymbolSet, NumbersTheSymbolsTakenBefore) {
  SymbolSet symbols;
  EXPECT_EQ(symbols.Take("gain"), "gain");
  EXPECT_EQ(symbols.Take("gain"), "gain_2");
  EXPECT_EQ(symbols.Take("gain_2"), "gain_2_2");
  EXPECT_EQ(symbols.Take("gain"), "gain_3");
  EXPECT_EQ(symbols.Take("level"), "level");
}

TEST(TurtleText, QuotesNumbersAndIRIsAsTurtleReadsThem) {
  EXPECT_EQ(TurtleString("Sondrel (Retained)"), "\"Sondrel (Retained)\"");
  EXPECT_EQ(TurtleString("a \"b\" \\ c\n\t\x01"), "\"a \\\"b\\\" \\\\ c\\n\\t\\u0001\"");
  EXPECT_EQ(TurtleString("\xC2\xB1"), "\"\xC2\xB1\"");  // UTF-8 stays as it is

  const struct {
    double value;
    const char* text;
  } numbers[] = {{50, "50.0"},       {0.5, "0.5"},        {-0.0, "0.0"}, {-2, "-2.0"},
                 {1e6, "1000000.0"}, {1e-7, "0.0000001"}, {0.1, "0.1"}};
  for (const auto& n : numbers) EXPECT_EQ(TurtleDecimal(n.value), n.text) << n.value;

  EXPECT_EQ(RelativeIRI("Sondrel.so"), "Sondrel.so");
  EXPECT_EQ(RelativeIRI("My Plug+In.so"), "My%20Plug%2BIn.so");
  EXPECT_EQ(RelativeIRI("a<b>\"c"), "a%3Cb%3E%22c");
}

}  // namespace
}  // namespace zarnek::lv2
