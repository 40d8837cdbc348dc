// Decimal number text, read without the C locale.
#pragma once

#include <string_view>

#include "base/error.h"

namespace zarnek::param {

// Reads an optional sign, decimal digits with an optional point and an
// optional exponent, and nothing else (no spaces, "inf", "nan" or hex). A
// value too large for a double is an error; one too small reads as zero.
// Errors wrap ErrInvalidNumber.
base::Result<double> ParseNumber(std::string_view text);

}  // namespace zarnek::param
