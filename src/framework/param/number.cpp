/*
 * Checks decimal text by hand before std::from_chars converts it. The scan refuses forms that
 * from_chars itself would take, such as inf and nan, and splits the digits into integer, fraction
 * and exponent parts. Those parts are used again when the result is out of range, to choose
 * between an error and a signed zero.
 */
#include "framework/param/number.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

#include "base/format.h"
#include "framework/param/errors.h"

namespace zarnek::param {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

base::Error invalid(std::string_view text, std::string_view why) {
  std::string message = "invalid number: " + base::Quote(text);
  if (!why.empty()) {
    message += ' ';
    message += why;
  }
  return base::Error::WithCause(std::move(message), ErrInvalidNumber);
}

// The decimal exponent of the first significant digit, enough to tell an
// overflow (>= 0) from an underflow (< 0) when the value is out of range.
long long leadingExponent(std::string_view intPart, std::string_view fracPart,
                          std::string_view expPart) {
  long long e = 0;
  std::size_t k = intPart.find_first_not_of('0');
  if (k != std::string_view::npos) {
    // Leading zeros do not count: 01234 has its first significant digit at 10^3, so e is 3.
    e = static_cast<long long>(intPart.size() - k) - 1;
  } else {
    std::size_t f = fracPart.find_first_not_of('0');
    // For 0.005 the two zeros before the 5 give -2 - 1 = -3.
    e = -static_cast<long long>(f == std::string_view::npos ? 0 : f) - 1;
  }
  bool negative = false;
  std::size_t i = 0;
  if (i < expPart.size() && (expPart[i] == '+' || expPart[i] == '-'))
    negative = expPart[i++] == '-';
  long long x = 0;
  for (; i < expPart.size(); ++i) {
    // The cap on the next line keeps this product near 1e10, so an exponent of any length cannot
    // overflow x.
    x = x * 10 + (expPart[i] - '0');
    if (x > 1'000'000'000) x = 1'000'000'000;  // far beyond any double
  }
  // 1e400 gives 0 + 400, an overflow; 0.001e-400 gives -3 - 400 = -403, an underflow.
  return e + (negative ? -x : x);
}

}  // namespace

base::Result<double> ParseNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissaStart = i;
  const std::size_t intStart = i;
  while (i < n && isDigit(text[i])) ++i;
  const std::string_view intPart = text.substr(intStart, i - intStart);
  std::string_view fracPart;
  if (i < n && text[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < n && isDigit(text[i])) ++i;
    fracPart = text.substr(fracStart, i - fracStart);
  }
  // One side of the point may be empty, so "5." and ".5" pass, while "." or a bare sign has no
  // digits and is refused.
  if (intPart.empty() && fracPart.empty()) return invalid(text, "");
  std::string_view expPart;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t expStart = ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsStart = i;
    while (i < n && isDigit(text[i])) ++i;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
    if (i == digitsStart) return invalid(text, "");
    expPart = text.substr(expStart, i - expStart);
  }
  if (i != n) return invalid(text, "");

  // from_chars takes no '+' sign; the text is known to be plain decimal.
  const char* first = text.data() + (negative ? mantissaStart - 1 : mantissaStart);
  const char* last = text.data() + n;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Doubles reach from about 4.9e-324 to 1.8e308, so a value out of range lies far from 1 and
    // the sign of its exponent settles which end it missed.
    if (leadingExponent(intPart, fracPart, expPart) >= 0) return invalid(text, "out of range");
    return negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != last) return invalid(text, "");
  return value;
}

}  // namespace zarnek::param
