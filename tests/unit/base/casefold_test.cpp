// Simple case folding and lowercase mapping over UTF-8.
#include <gtest/gtest.h>

#include "base/casefold.h"

namespace zarnek::base {
namespace {

// One code point goes in and one comes out, so a character whose only folding is longer has to
// come back unchanged: U+00DF would need the two letters "ss".
TEST(SimpleFold, TakesCommonAndSimpleMappingsOnly) {
  EXPECT_EQ(SimpleFold(U'A'), U'a');
  EXPECT_EQ(SimpleFold(U'z'), U'z');
  EXPECT_EQ(SimpleFold(U'\u00C9'), U'\u00E9');          // É
  EXPECT_EQ(SimpleFold(U'\u212A'), U'k');               // Kelvin sign
  EXPECT_EQ(SimpleFold(U'\u03C2'), U'\u03C3');          // final sigma
  EXPECT_EQ(SimpleFold(U'\u1E9E'), U'\u00DF');          // capital sharp s (status S)
  EXPECT_EQ(SimpleFold(U'\u00DF'), U'\u00DF');          // full folding only
  EXPECT_EQ(SimpleFold(U'\u0130'), U'\u0130');          // Turkic and full only
  EXPECT_EQ(SimpleFold(U'\U00010400'), U'\U00010428');  // Deseret
  EXPECT_EQ(SimpleFold(U'1'), U'1');
}

// Lowercasing and folding differ in both directions: U+0130 becomes i here but is left alone by
// SimpleFold, while the final sigma U+03C2 is already lower case and stays, though folding turns
// it into U+03C3.
TEST(SimpleLower, UsesTheUnicodeDataMapping) {
  EXPECT_EQ(SimpleLower(U'Q'), U'q');
  EXPECT_EQ(SimpleLower(U'\u0130'), U'i');
  EXPECT_EQ(SimpleLower(U'\u212A'), U'k');
  EXPECT_EQ(SimpleLower(U'\u03A3'), U'\u03C3');
  EXPECT_EQ(SimpleLower(U'\u03C2'), U'\u03C2');
  EXPECT_EQ(SimpleLower(U'\U00010400'), U'\U00010428');
}

struct FoldCase {
  const char* a;
  const char* b;
  bool equal;
};

class EqualFoldTest : public testing::TestWithParam<FoldCase> {};

// Each pair is compared in both orders, since equality must not depend on which side is folded.
TEST_P(EqualFoldTest, ComparesUnderSimpleFolding) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(EqualFold(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_EQ(EqualFold(c.b, c.a), c.equal) << c.b << " / " << c.a;
}

// "Größe" equals "GRÖẞE" because the capital sharp s folds to ß, but not "GRÖSSE", which would
// need ß to become two letters. Malformed bytes match only the same bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EqualFoldTest,
    testing::Values(FoldCase{"", "", true}, FoldCase{"abc", "ABC", true},
                    FoldCase{"abc", "abd", false}, FoldCase{"abc", "ab", false},
                    FoldCase{"Größe", "GRÖSSE", false}, FoldCase{"Größe", "GRÖẞE", true},
                    FoldCase{"ǅ", "ǆ", true}, FoldCase{"ǅ", "Ǆ", true},  // title case
                    FoldCase{"\u212A", "k", true}, FoldCase{"\u212A", "K", true},
                    FoldCase{"ſ", "S", true},  // long s
                    FoldCase{"\xff", "\xff", true}, FoldCase{"\xff", "\xfe", false},
                    FoldCase{"\xc3", "\xc3\xa9", false},             // truncated sequence
                    FoldCase{"\xed\xa0\x80", "\xed\xa0\x80", true},  // surrogate bytes
                    FoldCase{"\xc0\xaf", "/", false}));              // overlong form

TEST(ToLower, MapsEveryCharacterAndKeepsInvalidBytes) {
  EXPECT_EQ(ToLower("HeLLo"), "hello");
  EXPECT_EQ(ToLower("İSTANBUL"), "istanbul");
  // The last sigma becomes the ordinary σ, not the word-final ς: characters are mapped without
  // looking at their neighbours.
  EXPECT_EQ(ToLower("ΣΟΦΟΣ"), "σοφοσ");
  // The literal is split because B is a hex digit and would otherwise be read as part of the \xff
  // escape.
  EXPECT_EQ(ToLower("A\xff"
                    "B"),
            "a\xff"
            "b");
  EXPECT_EQ(ToLower("\U00010400x"), "\U00010428x");
}

}  // namespace
}  // namespace zarnek::base
