// UTF-8 and UTF-16 text in the fixed-size character fields of host records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarnek::base {

// Decodes the UTF-8 character at the front of `text` into `rune` and returns
// its length in bytes; returns 0 when `text` is empty or its first byte does
// not start a valid shortest-form character (surrogates and values above
// U+10FFFF are invalid).
std::size_t DecodeUTF8(std::string_view text, char32_t& rune);

// Appends the UTF-8 form of `rune` (U+FFFD for surrogates and values above
// U+10FFFF).
void AppendUTF8(std::string& out, char32_t rune);

// Writes at most `capacity` bytes of `text` into `dst` without splitting a
// multi-byte character and returns the number of bytes written. No terminator.
std::size_t PutUTF8(char* dst, std::size_t capacity, std::string_view text);

// Fills an 8-bit character field of `size` bytes: at most size-1 bytes of the
// text (a character is never split), then zero bytes to the end of the field,
// so the field is always zero-terminated.
void CopyStringToChar8(char* field, std::size_t size, std::string_view text);

template <std::size_t N>
void CopyStringToChar8(char (&field)[N], std::string_view text) {
  CopyStringToChar8(field, N, text);
}

// Writes `text` as UTF-16 into a field of `size` units: at most size-1 units
// (one fewer when a surrogate pair would be split) and one zero unit after
// them; units beyond the zero keep their contents. Invalid UTF-8 bytes become
// U+FFFD each.
void PutUTF16(char16_t* field, std::size_t size, std::string_view text);

// Reads the UTF-16 text of a field of `size` units, up to its first zero unit
// or all units when there is none; unpaired surrogates become U+FFFD.
std::string TakeUTF16(const char16_t* field, std::size_t size);

}  // namespace zarnek::base
