/*
 * Converts text between UTF-8 and UTF-16 and fits it into fixed-size fields. PutUTF16 reads its
 * input through DecodeUTF8 one character at a time, while TakeUTF16 goes the other way through
 * AppendUTF8. CopyStringToChar8 leaves the cutting to PutUTF8 and does the padding itself. Nothing
 * here keeps state between calls.
 */
#include "base/utf.h"

#include <algorithm>
#include <cstring>

namespace zarnek::base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::size_t DecodeUTF8(std::string_view text, char32_t& rune) {
  if (text.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) {
    rune = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t smallest = 0;
  char32_t value = 0;
  // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
  // already have a one-byte form.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  // The lead byte alone cannot rule these out: E0 80 80 gives 0, below the three-byte minimum
  // 0x800, and ED A0 80 gives the surrogate 0xD800.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  rune = value;
  return length;
}

void AppendUTF8(std::string& out, char32_t rune) {
  if (rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) rune = kReplacement;
  if (rune < 0x80) {
    out.push_back(static_cast<char>(rune));
  } else if (rune < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (rune >> 6)));
    out.push_back(static_cast<char>(0x80 | (rune & 0x3F)));
  } else if (rune < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (rune >> 12)));
    out.push_back(static_cast<char>(0x80 | ((rune >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (rune & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (rune >> 18)));
    out.push_back(static_cast<char>(0x80 | ((rune >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((rune >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (rune & 0x3F)));
  }
}

std::size_t PutUTF8(char* dst, std::size_t capacity, std::string_view text) {
  // For the three bytes 61 C3 A9 and capacity 2, the cut starts at 2, finds the continuation byte
  // A9 there and moves back to 1, so only 61 is copied.
  std::size_t cut = text.size();
  if (cut > capacity) {
    cut = capacity;
    // Move the cut back to the start of the character it would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  if (cut > 0) std::memcpy(dst, text.data(), cut);
  return cut;
}

void CopyStringToChar8(char* field, std::size_t size, std::string_view text) {
  if (field == nullptr || size == 0) return;
  std::size_t written = PutUTF8(field, size - 1, text);
  // At most size - 1 bytes were written, so at least one zero always follows the text.
  std::memset(field + written, 0, size - written);
}

void PutUTF16(char16_t* field, std::size_t size, std::string_view text) {
  if (field == nullptr || size == 0) return;
  const std::size_t limit = size - 1;
  std::size_t count = 0;
  while (!text.empty() && count < limit) {
    char32_t rune = kReplacement;
    std::size_t length = DecodeUTF8(text, rune);
    // A failed decode reports no length, so one byte is consumed here; otherwise the loop would
    // never advance.
    if (length == 0) {
      rune = kReplacement;
      length = 1;
    }
    if (rune < 0x10000) {
      field[count++] = static_cast<char16_t>(rune);
    } else {
      // A pair that does not fit whole is left out.
      if (count + 2 > limit) break;
      // For U+1F600 the offset is 0xF600: its upper ten bits 0x3D give 0xD83D and its lower ten
      // 0x200 give 0xDE00.
      char32_t offset = rune - 0x10000;
      field[count++] = static_cast<char16_t>(0xD800 + (offset >> 10));
      field[count++] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
    text.remove_prefix(length);
  }
  // count never exceeds size - 1, so the zero stays inside the field.
  field[count] = 0;
}

std::string TakeUTF16(const char16_t* field, std::size_t size) {
  std::string out;
  if (field == nullptr) return out;
  std::size_t end = 0;
  while (end < size && field[end] != 0) ++end;
  for (std::size_t i = 0; i < end; ++i) {
    char32_t unit = field[i];
    // Testing i + 1 against end keeps a high surrogate in the last unit from reading past the
    // text.
    if (isHighSurrogate(unit) && i + 1 < end && isLowSurrogate(field[i + 1])) {
      char32_t low = field[++i];
      AppendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      AppendUTF8(out, kReplacement);
    } else {
      AppendUTF8(out, unit);
    }
  }
  return out;
}

}  // namespace zarnek::base
