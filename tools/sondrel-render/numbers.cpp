/*
 * Converts numbers with std::from_chars and std::to_chars, which ignore the locale. The parsers
 * accept a text only when it is consumed to its last character. The formatters spell out NaN and
 * infinities themselves, and FormatFixed falls back to FormatShortest.
 */
#include "numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sondrel::render {

std::optional<double> ParseDouble(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Trailing text ("12dB") and out-of-range values give none, but "inf" and "nan" are read, so
  // callers must expect a result that is not finite.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "+Inf" : "-Inf");
  std::array<char, 64> buffer{};
  auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::fixed, decimals);
  // A value such as 1e70 needs 71 digits and does not fit the 64 bytes; it comes out as "1e+70"
  // instead.
  if (ec != std::errc()) return FormatShortest(value);
  return std::string(buffer.data(), ptr);
}

std::string FormatShortest(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "+Inf" : "-Inf");
  std::array<char, 64> buffer{};
  auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), ec == std::errc() ? ptr : buffer.data());
}

}  // namespace sondrel::render
