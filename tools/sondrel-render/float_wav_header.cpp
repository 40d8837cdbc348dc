/*
 * Widens the format chunk of a finished float WAV from 16 to 18 bytes, taking the two bytes from a
 * later padding chunk. The start of the file is read into a buffer, walked chunk by chunk, edited
 * there and written back in one piece. A layout that does not fit is left alone and counts as
 * success.
 */
#include "float_wav_header.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace sondrel::render {

namespace {

constexpr size_t kMaxHeader = 4096;
constexpr std::uint16_t kIeeeFloat = 3;

std::uint32_t get32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

zarnek::base::Error CompleteFloatWavHeader(int fd, const std::string& name) {
  std::array<unsigned char, kMaxHeader> head{};
  const ssize_t got = pread(fd, head.data(), head.size(), 0);
  if (got < 0)
    return zarnek::base::Error::New("cannot write " + name + ": " + std::strerror(errno));
  const auto size = static_cast<size_t>(got);
  if (size < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
      std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
    return {};
  }
  // Where the 16-byte float format chunk and the padding after it start.
  size_t format = 0, padding = 0;
  // Ten bytes must remain: the eight of the chunk header and the two of the format tag read below.
  for (size_t at = 12; at + 10 <= size;) {
    const std::uint32_t length = get32(head.data() + at + 4);
    const unsigned char* id = head.data() + at;
    if (std::memcmp(id, "data", 4) == 0) break;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (length != 16 || head[at + 8] != kIeeeFloat || head[at + 9] != 0) return {};
      format = at;
    } else if (std::memcmp(id, "PAD ", 4) == 0 && format != 0 && length >= 2) {
      padding = at;
      break;
    }
    // Such a chunk runs past the bytes read, so no padding can be found after it.
    if (length > size) return {};
    at += 8 + length + (length & 1u);
  }
  if (format == 0 || padding == 0) return {};
  const std::uint32_t paddingLength = get32(head.data() + padding + 4);
  const size_t end = padding + 8 + paddingLength;
  if (end > size) return {};

  // The chunks after the format chunk move up two bytes, over the end of the
  // padding; the format chunk gains a zero extension size.
  const size_t formatEnd = format + 8 + 16;
  // The ranges overlap, hence memmove. With the format chunk at 12, the padding at 48 and a
  // padding length of 100, end is 156: 118 bytes move from 36 to 38, and the padding, now at 50
  // with length 98, still ends at 156.
  std::memmove(head.data() + formatEnd + 2, head.data() + formatEnd, end - 2 - formatEnd);
  head[formatEnd] = 0;
  head[formatEnd + 1] = 0;
  put32(head.data() + format + 4, 18);
  put32(head.data() + padding + 2 + 4, paddingLength - 2);
  const size_t changed = end - format;
  if (pwrite(fd, head.data() + format, changed, static_cast<off_t>(format)) !=
      static_cast<ssize_t>(changed)) {
    return zarnek::base::Error::New("cannot write " + name + ": " + std::strerror(errno));
  }
  return {};
}

}  // namespace sondrel::render
