// Locale-independent reading and writing of the numbers users type and see.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sondrel::render {

// A whole decimal string as a double (no spaces, no trailing text), or none.
std::optional<double> ParseDouble(std::string_view text);
// A whole decimal string as a 64-bit integer, or none.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// Fixed-point text with the given number of decimals ("12.35").
std::string FormatFixed(double value, int decimals);
// The shortest text that reads back as the same double.
std::string FormatShortest(double value);

}  // namespace sondrel::render
