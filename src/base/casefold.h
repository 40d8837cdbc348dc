// Unicode simple case folding and simple lowercase mapping over UTF-8 text.
// Bytes that are not valid UTF-8 stand for themselves and match only
// themselves.
#pragma once

#include <string>
#include <string_view>

namespace zarnek::base {

// The simple case fold of c (CaseFolding.txt, statuses C and S), or c.
char32_t SimpleFold(char32_t c);
// The simple lowercase mapping of c (UnicodeData.txt), or c.
char32_t SimpleLower(char32_t c);

// Whether a and b are equal under simple case folding.
bool EqualFold(std::string_view a, std::string_view b);
// text with every character replaced by its simple lowercase mapping.
std::string ToLower(std::string_view text);

}  // namespace zarnek::base
