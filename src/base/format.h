// Locale-independent text forms of numbers and strings, as hosts and users see
// them. Nothing here goes through the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarnek::base {

// The shortest decimal that reads back as the same double; exponent form
// ("1e+06", "1.5e-05") when the decimal exponent is below -4 or 6 or more,
// with at least two exponent digits. NaN, +Inf and -Inf for the others.
std::string FormatFloat(double value);

// The text between double quotes with backslash escapes (\", \\, \n, \t,
// \xNN for other control bytes and invalid UTF-8, \uNNNN for non-printing
// characters); printable characters stay as they are.
std::string Quote(std::string_view text);

// Decimal integers (%d).
std::string FormatInt(std::int64_t value);
std::string FormatUint(std::uint64_t value);

// "0x" and eight upper-case hexadecimal digits.
std::string FormatHex32(std::uint32_t value);

}  // namespace zarnek::base
