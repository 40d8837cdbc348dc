/*
 * Produces a WAV stream in one forward pass over a file descriptor. WriteHeader must come first,
 * once, since it ends with the opening of the data chunk; the sample writers then append raw
 * little-endian samples to that chunk. The choice between WriteIntegers and WriteFloats has to
 * match the bit depth given to the constructor, because the header derives its format from it.
 * Everything goes out through writeAll, and the sample writers share one buffer that is resized on
 * each call.
 */
#include "wav_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sondrel::render {

namespace {

void put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// Low half first: 44100 is 0xAC44 and comes out as 44 AC 00 00.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void putId(std::vector<unsigned char>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(id[i]));
}

// The RIFF INFO field of a tag, none for a tag WAV does not hold.
const char* infoId(int type) {
  switch (type) {
    case SF_STR_TITLE:
      return "INAM";
    case SF_STR_COPYRIGHT:
      return "ICOP";
    case SF_STR_SOFTWARE:
      return "ISFT";
    case SF_STR_ARTIST:
      return "IART";
    case SF_STR_COMMENT:
      return "ICMT";
    case SF_STR_DATE:
      return "ICRD";
    case SF_STR_ALBUM:
      return "IPRD";
    case SF_STR_TRACKNUMBER:
      return "ITRK";
    case SF_STR_GENRE:
      return "IGNR";
    default:
      return nullptr;
  }
}

// Stands in for the RIFF, data and fact counts, which are unknown when the header goes out and
// cannot be patched later.
constexpr std::uint32_t kOpenLength = 0xFFFFFFFFu;

}  // namespace

WavStream::WavStream(int fd, std::string name, int bits, int sampleRate, int channels)
    : fd_(fd), name_(std::move(name)), bits_(bits), rate_(sampleRate), channels_(channels) {}

zarnek::base::Error WavStream::WriteHeader(const AudioTags& tags) {
  std::vector<unsigned char> head;
  const std::uint32_t bytes = static_cast<std::uint32_t>(bits_ / 8);
  putId(head, "RIFF");
  put32(head, kOpenLength);
  putId(head, "WAVE");
  putId(head, "fmt ");
  // The bit depth alone selects the format: 32 means IEEE float (format tag 3), anything else
  // integer PCM (tag 1). The float form is 18 bytes long because it includes the 2-byte extension
  // size.
  const bool floats = bits_ == 32;
  put32(head, floats ? 18 : 16);
  put16(head, floats ? 3 : 1);
  put16(head, static_cast<std::uint32_t>(channels_));
  put32(head, static_cast<std::uint32_t>(rate_));
  // Bytes per second, then bytes per frame: 48000 Hz, 24 bits and 2 channels give 288000 and 6.
  put32(head, static_cast<std::uint32_t>(rate_) * bytes * static_cast<std::uint32_t>(channels_));
  put16(head, bytes * static_cast<std::uint32_t>(channels_));
  put16(head, static_cast<std::uint32_t>(bits_));
  if (floats) {
    put16(head, 0);  // no extension
    // Float data needs a fact chunk; its frame count is open too.
    putId(head, "fact");
    put32(head, 4);
    put32(head, kOpenLength);
  }
  std::vector<unsigned char> info;
  for (const auto& [type, text] : tags) {
    const char* id = infoId(type);
    if (id == nullptr) continue;
    // The length counts the closing zero but not the pad byte that keeps chunks on even offsets.
    // "Rain" has length 5 and takes 6 bytes.
    const auto length = static_cast<std::uint32_t>(text.size() + 1);
    putId(info, id);
    put32(info, length);
    info.insert(info.end(), text.begin(), text.end());
    info.push_back(0);
    if ((length & 1u) != 0) info.push_back(0);
  }
  if (!info.empty()) {
    putId(head, "LIST");
    // The 4 extra bytes are the "INFO" ID, which belongs to the list's contents.
    put32(head, static_cast<std::uint32_t>(info.size() + 4));
    putId(head, "INFO");
    head.insert(head.end(), info.begin(), info.end());
  }
  putId(head, "data");
  put32(head, kOpenLength);
  return writeAll(head.data(), head.size());
}

// `count` is in single samples over all channels, not in frames.
zarnek::base::Error WavStream::WriteIntegers(const std::int32_t* samples, std::int64_t count) {
  const int bytes = bits_ / 8;
  buffer_.resize(static_cast<size_t>(count) * static_cast<size_t>(bytes));
  unsigned char* out = buffer_.data();
  for (std::int64_t i = 0; i < count; ++i) {
    const auto word = static_cast<std::uint32_t>(samples[i]);
    // Takes the upper bytes of the word, lowest first, and drops the rest without rounding. For 24
    // bits the shifts are 8, 16 and 24, so 0x12345600 becomes 56 34 12; for 16 bits they are 16
    // and 24.
    for (int b = 0; b < bytes; ++b)
      *out++ = static_cast<unsigned char>(word >> (32 - 8 * bytes + 8 * b));
  }
  return writeAll(buffer_.data(), buffer_.size());
}

zarnek::base::Error WavStream::WriteFloats(const float* samples, std::int64_t count) {
  buffer_.resize(static_cast<size_t>(count) * 4);
  unsigned char* out = buffer_.data();
  for (std::int64_t i = 0; i < count; ++i) {
    std::uint32_t word = 0;
    // Copies the bit pattern rather than converting the value: 1.0f is 0x3F800000 and goes out as
    // 00 00 80 3F.
    std::memcpy(&word, &samples[i], 4);
    for (int b = 0; b < 4; ++b) *out++ = static_cast<unsigned char>(word >> (8 * b));
  }
  return writeAll(buffer_.data(), buffer_.size());
}

// A write to a pipe may accept only part of the bytes, so the loop advances by what was taken. A
// call interrupted by a signal is repeated.
zarnek::base::Error WavStream::writeAll(const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Seen only when SIGPIPE does not end the process first, for instance because it is ignored.
      if (errno == EPIPE) {
        return zarnek::base::Error::New(
            "cannot write " + name_ + ": its reader closed the pipe before the end (broken pipe)");
      }
      return zarnek::base::Error::New("cannot write " + name_ + ": " + std::strerror(errno));
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return {};
}

}  // namespace sondrel::render
