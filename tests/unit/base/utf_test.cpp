#include "base/utf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace zarnek::base {
namespace {

std::string field8(const char* field, std::size_t size) { return std::string(field, size); }

// The 8-bit rule on a 64-byte field, as a host record's vendor or name.
TEST(CopyStringToChar8, CutsWithoutSplittingACharacter) {
  const std::string e2 = "\xc3\xa9";          // é, two bytes
  const std::string e3 = "\xe2\x82\xac";      // €, three bytes
  const std::string e4 = "\xf0\x9f\x8e\xa7";  // 🎧, four bytes
  struct Case {
    std::string text;
    std::size_t kept;  // bytes of the text in the field
  };
  const Case cases[] = {
      {"", 0},
      {"Velloran", 8},
      {std::string(63, 'v'), 63},
      {std::string(64, 'v'), 63},
      {std::string(200, 'v'), 63},
      {std::string(62, 'v') + e2, 62},        // the pair would end at byte 64
      {std::string(61, 'v') + e2, 63},        // fits exactly
      {std::string(61, 'v') + e2 + "x", 63},  // cut after the pair
      {std::string(61, 'v') + e3, 61},        // bytes 61..63: moved back to 61
      {std::string(60, 'v') + e3, 63},
      {std::string(60, 'v') + e4, 60},
      {std::string(59, 'v') + e4, 63},
      {std::string(58, 'v') + e4 + e4, 62},
  };
  for (const Case& c : cases) {
    char field[64];
    std::memset(field, 0x55, sizeof field);
    CopyStringToChar8(field, c.text);
    std::string expected = c.text.substr(0, c.kept) + std::string(64 - c.kept, '\0');
    EXPECT_EQ(field8(field, 64), expected) << "length " << c.text.size();
  }
}

TEST(CopyStringToChar8, InvalidTextCanShrinkToNothing) {
  // Only continuation bytes: the cut walks back to the start.
  std::string text(70, '\x80');
  char field[8];
  std::memset(field, 0x55, sizeof field);
  CopyStringToChar8(field, text);
  EXPECT_EQ(field8(field, 8), std::string(8, '\0'));
}

TEST(CopyStringToChar8, TinyFields) {
  char one[1] = {'x'};
  CopyStringToChar8(one, "abc");
  EXPECT_EQ(one[0], '\0');
  char two[2] = {'x', 'x'};
  CopyStringToChar8(two, "\xc3\xa9");
  EXPECT_EQ(field8(two, 2), std::string(2, '\0'));
}

std::u16string units(const char16_t* field, std::size_t n) { return std::u16string(field, n); }

// The UTF-16 rule on a small field of 8 units, so that the cut is easy to see.
TEST(PutUTF16, CopiesAtMostSizeMinusOneUnitsAndNeverSplitsAPair) {
  struct Case {
    std::string text;
    std::u16string written;  // the copied units; a zero unit follows them
  };
  const Case cases[] = {
      {"", u""},
      {"Effect", u"Effect"},
      {"1234567", u"1234567"},
      {"12345678", u"1234567"},
      {"caf\xc3\xa9", u"caf\u00e9"},
      {"123456\xf0\x9f\x8e\xa7", u"123456"},          // pair at 6..7: left out
      {"12345\xf0\x9f\x8e\xa7", u"12345\U0001F3A7"},  // pair at 5..6 fits
      {"\xf0\x9f\x8e\xa7\xf0\x9f\x8e\xa7\xf0\x9f\x8e\xa7\xf0\x9f\x8e\xa7",
       u"\U0001F3A7\U0001F3A7\U0001F3A7"},
      {"a\xffz", u"a\uFFFDz"},
      {"\xe2\x82", u"\uFFFD\uFFFD"},            // a cut-off sequence: each byte replaced
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is invalid
      {"\xc0\xaf", u"\uFFFD\uFFFD"},            // overlong form
  };
  for (const Case& c : cases) {
    std::array<char16_t, 8> field;
    field.fill(u'#');
    PutUTF16(field.data(), field.size(), c.text);
    std::u16string expected = c.written + u'\0';
    expected += std::u16string(field.size() - expected.size(), u'#');
    EXPECT_EQ(units(field.data(), field.size()), expected) << c.text;
  }
}

TEST(PutUTF16, UnitsAfterTheTerminatorKeepTheirContents) {
  char16_t field[128];
  PutUTF16(field, 128, std::string(127, 'x'));
  PutUTF16(field, 128, "ab");
  EXPECT_EQ(field[0], u'a');
  EXPECT_EQ(field[1], u'b');
  EXPECT_EQ(field[2], u'\0');
  for (int i = 3; i < 127; ++i) ASSERT_EQ(field[i], u'x') << i;
  EXPECT_EQ(field[127], u'\0');
}

TEST(PutUTF16, FullString128) {
  char16_t field[128];
  std::string text(126, 'a');
  text += "\xf0\x9f\x8e\xa7";  // the pair would take units 126 and 127
  PutUTF16(field, 128, text);
  EXPECT_EQ(field[125], u'a');
  EXPECT_EQ(field[126], u'\0');
}

TEST(TakeUTF16, DecodesUpToTheFirstZeroOrTheWholeField) {
  struct Case {
    std::u16string field;
    std::string text;
  };
  const Case cases[] = {
      {u"", ""},
      {std::u16string(u"ab\0cd", 5), "ab"},
      {u"abcd", "abcd"},  // no zero: all units
      {u"caf\u00e9", "caf\xc3\xa9"},
      {u"\u20ac", "\xe2\x82\xac"},
      {u"\U0001F3A7", "\xf0\x9f\x8e\xa7"},
      {std::u16string(1, char16_t(0xD83C)), "\xef\xbf\xbd"},  // lone high
      {std::u16string(1, char16_t(0xDFA7)), "\xef\xbf\xbd"},  // lone low
      {std::u16string{char16_t(0xDFA7), char16_t(0xD83C)}, "\xef\xbf\xbd\xef\xbf\xbd"},
      {std::u16string{char16_t(0xD83C), u'x'}, "\xef\xbf\xbdx"},
  };
  for (const Case& c : cases) EXPECT_EQ(TakeUTF16(c.field.data(), c.field.size()), c.text);
}

TEST(TakeUTF16, RoundTripsWhatPutWrote) {
  const std::string texts[] = {"Sondrel (Retained)", "matched IRCAM", "\xe2\x88\x92 0.5 dB",
                               "\xf0\x9f\x8e\xa7 headphones"};
  for (const std::string& text : texts) {
    char16_t field[128];
    PutUTF16(field, 128, text);
    EXPECT_EQ(TakeUTF16(field, 128), text);
  }
}

}  // namespace
}  // namespace zarnek::base
