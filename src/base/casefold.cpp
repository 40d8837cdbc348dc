/*
 * Compares and lowercases UTF-8 text one code point at a time, using one-to-one case mappings.
 * Text is decoded to code points, mapped through an ASCII shortcut or a table search, and for
 * lowercasing encoded again. An invalid byte travels as a code above the Unicode range, so it
 * survives the round trip unchanged.
 */
#include "base/casefold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace zarnek::base {
namespace {

struct CaseMapping {
  char32_t from;
  char32_t to;
};

#include "base/casefold_table.inc"

// Binary search, so the table must be sorted by ascending `from`; a character without an entry
// maps to itself.
template <std::size_t N>
char32_t lookup(const CaseMapping (&table)[N], char32_t c) {
  const CaseMapping* end = std::end(table);
  const CaseMapping* it = std::lower_bound(
      std::begin(table), end, c, [](const CaseMapping& m, char32_t v) { return m.from < v; });
  return it != end && it->from == c ? it->to : c;
}

// Code points above this mark an invalid byte (mark + byte value), so that
// such bytes compare only with themselves.
constexpr char32_t kInvalidByte = 0x110000;

struct Decoded {
  char32_t code;
  std::size_t length;
};

// One character of text at pos: a valid UTF-8 sequence (shortest form, no
// surrogates, at most U+10FFFF), or a single invalid byte.
Decoded decode(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t b0 = byte(pos);
  const Decoded invalid{kInvalidByte + b0, 1};
  if (b0 < 0x80) return {b0, 1};
  std::size_t length;
  char32_t code;
  char32_t minimum;
  // Lead bytes 0xC0, 0xC1 and 0xF5 upwards, and stray continuation bytes, match no branch and are
  // invalid.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, code = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, code = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, code = b0 & 0x07, minimum = 0x10000;
  } else {
    return invalid;
  }
  if (text.size() - pos < length) return invalid;
  // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return invalid;
    code = (code << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: E0 80 80 yields 0, below 0x800. Only the lead byte is then
  // consumed, and decoding resumes at the byte after it.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
  return {code, length};
}

void encode(char32_t c, std::string& out) {
  // Undoes the mark set by decode: 0x1100FF becomes the byte FF again.
  if (c >= kInvalidByte) {
    out.push_back(static_cast<char>(c - kInvalidByte));
  } else if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char32_t SimpleFold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  return lookup(kSimpleFolds, c);
}

char32_t SimpleLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  return lookup(kSimpleLowers, c);
}

bool EqualFold(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const Decoded x = decode(a, i);
    const Decoded y = decode(b, j);
    if (x.code != y.code && SimpleFold(x.code) != SimpleFold(y.code)) return false;
    // The two positions advance separately because matching characters can differ in length: "k"
    // takes one byte, the Kelvin sign U+212A three.
    i += x.length;
    j += y.length;
  }
  // Both texts must be used up, so a mere prefix does not match.
  return i == a.size() && j == b.size();
}

std::string ToLower(std::string_view text) {
  std::string out;
  // Only a first estimate, since a lowercase character may need more bytes than its original.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode(text, i);
    encode(d.code >= kInvalidByte ? d.code : SimpleLower(d.code), out);
    i += d.length;
  }
  return out;
}

}  // namespace zarnek::base
