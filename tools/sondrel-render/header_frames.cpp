/*
 * Reads the format and the claimed length of a WAV or AIFF file from its chunk headers, without
 * decoding audio. ReadHeaderFacts settles the byte order and chunk names from the first twelve
 * bytes, then walks the chunks until it meets the sound data. The format fields are gathered on
 * the way, so they are filled only when their chunk comes before the data. A walk that breaks off
 * returns what it has found so far.
 */
#include "header_frames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace sondrel::render {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

std::uint32_t read32(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                      std::uint32_t{p[2]} << 8 | p[3])
                   : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                      std::uint32_t{p[1]} << 8 | p[0]);
}

std::uint16_t read16(const unsigned char* p, bool bigEndian) {
  return static_cast<std::uint16_t>(bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
}

// A short read counts as a failure, so callers use the bytes only when all n arrived.
bool readAt(int fd, std::uint64_t offset, unsigned char* into, size_t n) {
  return pread(fd, into, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
}

// Writers that cannot seek back leave the data size open with these values.
bool lengthLeftOpen(std::uint32_t size) {
  return size == 0 || size == 0xFFFFFFFFu || size == 0x7FFFF000u;
}

}  // namespace

// Converts an 80-bit extended float: sign, 15-bit exponent, 64-bit mantissa with its leading one
// stored. For 44100 the exponent is 16398 and the mantissa 44100 times 2^48; 16398 - 16383 - 63 is
// -48, which gives 44100 back.
double FromExtended(const unsigned char bytes[10]) {
  const bool negative = (bytes[0] & 0x80) != 0;
  const int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  std::uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | bytes[i];
  double value = 0;
  if (exponent == 0x7FFF) {
    // The shift drops the stored leading bit; only a zero fraction means infinity.
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  } else {
    value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  }
  return negative ? -value : value;
}

std::optional<HeaderFacts> ReadHeaderFacts(const std::string& path, int bytesPerFrame) {
  // Only a regular file: opening a pipe would wait for a writer, and reading
  // it would take the audio away from libsndfile.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // The path may lead to something else by now: O_NONBLOCK keeps open from waiting on a pipe, and
  // fstat checks the file actually opened.
  Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);

  unsigned char head[12];
  if (!readAt(file.fd, 0, head, sizeof head)) return std::nullopt;
  bool bigEndian = false, aiff = false;
  if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
  } else if (std::memcmp(head, "RIFX", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
    bigEndian = true;
  } else if (std::memcmp(head, "FORM", 4) == 0 &&
             (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0)) {
    bigEndian = aiff = true;
  } else {
    return std::nullopt;
  }
  const char* dataId = aiff ? "SSND" : "data";
  const char* formatId = aiff ? "COMM" : "fmt ";

  // Chunk headers are read one by one, each body skipped; offsets only grow,
  // and the walk stops at the end of the file or after a bounded count.
  HeaderFacts facts;
  std::uint64_t offset = 12;
  for (int chunks = 0; chunks < 4096 && offset + 8 <= fileSize; ++chunks) {
    // Eight bytes of chunk header and up to 18 of body, as much of an AIFF format chunk as is used
    // here.
    unsigned char chunk[26];
    if (!readAt(file.fd, offset, chunk, 8)) break;
    const std::uint32_t size = read32(chunk + 4, bigEndian);
    if (std::memcmp(chunk, formatId, 4) == 0) {
      if (!aiff && size >= 16 && readAt(file.fd, offset + 8, chunk + 8, 16)) {
        facts.formatTag = read16(chunk + 8, bigEndian);
        facts.channels = read16(chunk + 10, bigEndian);
        facts.sampleRate = read32(chunk + 12, bigEndian);
        facts.blockAlign = read16(chunk + 20, bigEndian);
        facts.bitsPerSample = read16(chunk + 22, bigEndian);
      } else if (aiff && size >= 18 && readAt(file.fd, offset + 8, chunk + 8, 18)) {
        facts.formatTag = 1;
        facts.channels = read16(chunk + 8, true);
        facts.bitsPerSample = read16(chunk + 14, true);
        facts.sampleRate = FromExtended(chunk + 16);
      }
    } else if (std::memcmp(chunk, dataId, 4) == 0) {
      facts.dataFound = true;
      // claimedFrames keeps its default when the length is open or no frame size was given.
      if (lengthLeftOpen(size) || bytesPerFrame <= 0) return facts;
      std::uint64_t bytes = size;
      if (aiff) {
        // AIFF sound data starts with an offset and a block size.
        if (bytes < 8 || !readAt(file.fd, offset + 8, chunk + 8, 8)) return facts;
        const std::uint32_t skip = read32(chunk + 8, true);
        // Clamped at zero because the values are unsigned. A size of 1008 with no skip leaves 1000
        // bytes, or 250 frames of 4 bytes.
        bytes = bytes - 8 > skip ? bytes - 8 - skip : 0;
      }
      facts.claimedFrames =
          static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(bytesPerFrame));
      return facts;
    }
    // An odd body is followed by a pad byte: size 5 advances 8 + 5 + 1 = 14. Adding in 64 bits
    // keeps a huge size from wrapping.
    offset += 8 + std::uint64_t{size} + (size & 1u);
  }
  return facts;
}

}  // namespace sondrel::render
