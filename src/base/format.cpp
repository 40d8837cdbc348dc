#include "base/format.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "base/utf.h"

namespace sondrel::base {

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
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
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

// Characters that do not print: controls, format characters, separators other
// than the ASCII space, private use and non-characters.
bool isPrintable(char32_t r) {
  if (r < 0x20 || (r >= 0x7F && r <= 0x9F)) return false;
  if (r == 0xA0 || r == 0xAD || r == 0x61C || r == 0x1680 || r == 0x180E) return false;
  if ((r >= 0x2000 && r <= 0x200F) || (r >= 0x2028 && r <= 0x202F)) return false;
  if ((r >= 0x205F && r <= 0x2064) || (r >= 0x2066 && r <= 0x206F)) return false;
  if (r == 0x3000 || r == 0xFEFF || (r >= 0xFFF9 && r <= 0xFFFB)) return false;
  if (r >= 0xE000 && r <= 0xF8FF) return false;
  if (r >= 0xFDD0 && r <= 0xFDEF) return false;
  if ((r & 0xFFFE) == 0xFFFE) return false;
  if (r >= 0xF0000) return false;
  if (r == 0x110BD || r == 0x110CD || (r >= 0x1BCA0 && r <= 0x1BCA3)) return false;
  if ((r >= 0x1D173 && r <= 0x1D17A) || r == 0xE0001 || (r >= 0xE0020 && r <= 0xE007F)) {
    return false;
  }
  return true;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  while (!text.empty()) {
    char32_t rune = 0;
    std::size_t length = decodeUTF8(text, rune);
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

std::string FormatHex32(std::uint32_t value) {
  constexpr char kUpper[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kUpper[(value >> shift) & 0xF]);
  return out;
}

}  // namespace sondrel::base
