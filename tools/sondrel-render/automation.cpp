/*
 * Turns automation text into a list of timed parameter changes, or into one error that names the
 * file and line. Each line loses its comment and outer blanks, then is consumed from the left: a
 * time, a parameter, and whatever remains as the value. The helpers work on string views that
 * shrink as words are taken, so the order of those calls decides which field gets which text.
 * Parsing stops at the first bad line, and no points are returned then.
 */
#include "automation.h"

#include <cmath>

#include "numbers.h"
#include "text_file.h"

namespace sondrel::render {

namespace {

// Counting '\r' as a blank lets files with CRLF line ends parse like the others.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word, or a double-quoted one; returns what is
// wrong with the quotes, or nothing.
const char* takeWord(std::string_view& rest, std::string& word) {
  rest = trim(rest);
  word.clear();
  if (!rest.empty() && rest.front() == '"') {
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return "unclosed quote in the parameter name";
    // For "Dry Mix" in quotes followed by 0.5, close is 8, so seven characters are copied and nine
    // removed, leaving the blank before 0.5.
    word = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    return rest.empty() || isBlank(rest.front()) ? nullptr
                                                 : "no blank after the quoted parameter name";
  }
  size_t n = 0;
  while (n < rest.size() && !isBlank(rest[n])) ++n;
  word = rest.substr(0, n);
  rest.remove_prefix(n);
  return nullptr;
}

// The line without its comment: from the first '#' outside double quotes.
std::string_view withoutComment(std::string_view line) {
  // A '#' after an unclosed quote stays in the line, since the state is still quoted there.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

std::string unquote(std::string_view s) {
  // The size test keeps a lone quote, which is both front and back, from being taken as a pair.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
    return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

}  // namespace

zarnek::base::Result<std::vector<AutomationPoint>> ParseAutomation(std::string_view text,
                                                                   std::string_view fileName) {
  std::vector<AutomationPoint> points;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // Without the npos case, eol + 1 would wrap to 0, nothing would be removed and the loop would
    // not end.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    // Counted before blank lines are skipped, so that messages give the line's real place in the
    // file.
    ++lineNumber;
    line = trim(withoutComment(line));
    if (line.empty()) continue;

    const auto fail = [&](const std::string& why) {
      return zarnek::base::Error::New(std::string(fileName) + ":" + std::to_string(lineNumber) +
                                      ": " + why);
    };
    AutomationPoint point;
    point.line = lineNumber;
    std::string word;
    takeWord(line, word);
    const auto seconds = ParseDouble(word);
    // The finite test is needed for NaN, which would pass both this < 0 test and the order test
    // below.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
      return fail("time \"" + word +
                  "\" is not a number of seconds (expected: time parameter value)");
    }
    // Equal times are accepted, so several parameters can change at one moment.
    if (!points.empty() && *seconds < points.back().seconds) {
      return fail("time " + word + " is before the time of line " +
                  std::to_string(points.back().line) + " (" +
                  FormatShortest(points.back().seconds) + "); times must not go backwards");
    }
    point.seconds = *seconds;
    if (const char* wrong = takeWord(line, point.parameter)) return fail(wrong);
    if (point.parameter.empty()) return fail("missing parameter (expected: time parameter value)");
    // The value may hold blanks, because it is not split into words.
    const std::string_view value = trim(line);
    if (value.empty()) return fail("missing value for parameter \"" + point.parameter + "\"");
    // Unquoting comes after the empty check, so a pair of quotes with nothing between them gives
    // an empty value rather than an error.
    point.value = unquote(value);
    points.push_back(std::move(point));
  }
  return points;
}

zarnek::base::Result<std::vector<AutomationPoint>> ReadAutomationFile(const std::string& path) {
  auto text = ReadTextFile(path);
  if (!text.Ok()) return text.error;
  return ParseAutomation(text.value, path);
}

}  // namespace sondrel::render
