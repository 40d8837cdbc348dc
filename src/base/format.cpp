#include "base/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <system_error>

#include "base/utf.h"

namespace zarnek::base {

std::string FormatFloat(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";

  // The shortest round-trip digits come out of the scientific form first; its
  // exponent decides between the plain and the exponent notation.
  char sci[64];
  auto sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  std::string_view sciText(sci, static_cast<std::size_t>(sciEnd - sci));
  std::size_t ePos = sciText.find('e');
  int exponent = 0;
  std::string_view expText = sciText.substr(ePos + 1);
  // std::from_chars does not accept a leading plus sign, so the "+06" of "1e+06" must lose it or
  // the exponent would stay 0.
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  // 1000000 gives "1e+06", exponent 6, and is returned in that form; 999999 gives "9.99999e+05",
  // exponent 5, and goes on to the plain form. At the low end 0.0001 stays plain and 0.00001
  // becomes "1e-05".
  if (exponent < -4 || exponent >= 6) return std::string(sciText);

  char fixed[64];
  auto fixedEnd = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed).ptr;
  return std::string(fixed, static_cast<std::size_t>(fixedEnd - fixed));
}

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHexEscape(std::string& out, char kind, std::uint32_t value, int digits) {
  out.push_back('\\');
  out.push_back(kind);
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(value >> shift) & 0xF]);
  }
}

struct PrintableRange {
  char32_t first;
  char32_t last;
};

#include "base/printable_table.inc"

// Letters, marks, numbers, punctuation, symbols and the ASCII space print as
// they are; controls, format characters, other spaces, private use and
// unassigned code points are escaped.
bool isPrintable(char32_t rune) {
  if (rune == ' ') return true;
  const PrintableRange* end = std::end(kPrintableRanges);
  // Finds the first range starting after the rune, so the one before it is the only candidate.
  // This needs the table sorted by `first` with no overlaps.
  const PrintableRange* range =
      std::upper_bound(std::begin(kPrintableRanges), end, rune,
                       [](char32_t value, const PrintableRange& r) { return value < r.first; });
  return range != std::begin(kPrintableRanges) && rune <= (range - 1)->last;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  while (!text.empty()) {
    char32_t rune = 0;
    std::size_t length = DecodeUTF8(text, rune);
    if (length == 0) {
      appendHexEscape(out, 'x', static_cast<unsigned char>(text.front()), 2);
      text.remove_prefix(1);
      continue;
    }
    switch (rune) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        if (isPrintable(rune)) {
          out.append(text.substr(0, length));
        } else if (rune < 0x20 || rune == 0x7F) {
          appendHexEscape(out, 'x', rune, 2);
        } else if (rune < 0x10000) {
          appendHexEscape(out, 'u', rune, 4);
        } else {
          appendHexEscape(out, 'U', rune, 8);
        }
    }
    text.remove_prefix(length);
  }
  out.push_back('"');
  return out;
}

namespace {
template <class Int>
std::string decimal(Int value) {
  // The longest 64-bit decimals have 20 characters, sign included, so the conversion cannot run
  // out of room. No terminator is written; `end` bounds the text.
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}
}  // namespace

std::string FormatInt(std::int64_t value) { return decimal(value); }

std::string FormatUint(std::uint64_t value) { return decimal(value); }

std::string FormatHex32(std::uint32_t value) {
  constexpr char kUpper[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kUpper[(value >> shift) & 0xF]);
  return out;
}

}  // namespace zarnek::base
