// Reading automation files: what each line form gives, and the line number
// that a line which does not parse is reported with.
#include "automation.h"

#include <gtest/gtest.h>

namespace sondrel::render {
namespace {

TEST(Automation, LineForms) {
  struct Case {
    const char* text;
    double seconds;
    const char* parameter;
    const char* value;
  };
  const Case cases[] = {
      {"1.5 Effect 70", 1.5, "Effect", "70"},
      {"  0\tModel\tmatched IRCAM  ", 0, "Model", "matched IRCAM"},  // the rest of the line
      {"2 \"Dry Level\" -3", 2, "Dry Level", "-3"},                  // quoted name with a blank
      {"3 Model \"matched HDPHX\"", 3, "Model", "matched HDPHX"},    // quoted value
      {"4e-1 1 0.25\r", 0.4, "1", "0.25"},                           // an ID, CRLF line end
      {"+5 Polarity -", 5, "Polarity", "-"},
      {"1.5 Effect 70 # louder from here", 1.5, "Effect", "70"},  // a comment after the point
      {"6 \"Model # 2\" \"a # b\"#c", 6, "Model # 2", "a # b"},   // '#' inside quotes
  };
  for (const auto& c : cases) {
    auto parsed = ParseAutomation(c.text, "a.txt");
    ASSERT_TRUE(parsed.Ok()) << c.text << ": " << parsed.error.Message();
    ASSERT_EQ(parsed.value.size(), 1u) << c.text;
    EXPECT_EQ(parsed.value[0].seconds, c.seconds) << c.text;
    EXPECT_EQ(parsed.value[0].parameter, c.parameter) << c.text;
    EXPECT_EQ(parsed.value[0].value, c.value) << c.text;
    EXPECT_EQ(parsed.value[0].line, 1) << c.text;
  }
}

TEST(Automation, CommentsAndBlankLinesKeepTheLineCount) {
  // Two points at the same time are kept in file order.
  auto parsed = ParseAutomation(
      "# header\n\n   \n0.5 Effect 10\n# note\n1 Effect 20\n  # indented\n1 Effect 30", "a.txt");
  ASSERT_TRUE(parsed.Ok()) << parsed.error.Message();
  ASSERT_EQ(parsed.value.size(), 3u);
  EXPECT_EQ(parsed.value[0].line, 4);
  EXPECT_EQ(parsed.value[1].line, 6);
  EXPECT_EQ(parsed.value[1].value, "20");
  EXPECT_EQ(parsed.value[2].line, 8);
  EXPECT_EQ(parsed.value[2].value, "30");
}

TEST(Automation, UnreadableLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 Effect 1\nsoon Effect 1", "a.txt:2: time \"soon\" is not a number of seconds"},
      {"-1 Effect 1", "a.txt:1: time \"-1\" is not a number of seconds"},
      {"inf Effect 1", "a.txt:1: time \"inf\" is not a number of seconds"},
      {"nan Effect 1", "a.txt:1: time \"nan\" is not a number of seconds"},
      {"1,5 Effect 1", "a.txt:1: time \"1,5\" is not a number of seconds"},
      {"\n\n2", "a.txt:3: missing parameter"},
      {"2 Effect", "a.txt:1: missing value for parameter \"Effect\""},
      {"2 \"Dry Level -3", "a.txt:1: unclosed quote in the parameter name"},
      {"2 \"Dry\"Level -3", "a.txt:1: no blank after the quoted parameter name"},
      {"2 Effect 1\n# later\n1.5 Effect 2", "a.txt:3: time 1.5 is before the time of line 1 (2)"},
      {"1 Effect # no value", "a.txt:1: missing value for parameter \"Effect\""},
  };
  for (const auto& c : cases) {
    auto parsed = ParseAutomation(c.text, "a.txt");
    ASSERT_FALSE(parsed.Ok()) << c.text;
    EXPECT_EQ(parsed.error.Message().rfind(c.message, 0), 0u)
        << c.text << ": " << parsed.error.Message();
  }
}

}  // namespace
}  // namespace sondrel::render
