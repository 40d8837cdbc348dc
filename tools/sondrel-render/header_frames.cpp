#include "header_frames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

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

bool readAt(int fd, std::uint64_t offset, unsigned char* into, size_t n) {
  return pread(fd, into, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
}

// Writers that cannot seek back leave the data size open with these values.
bool lengthLeftOpen(std::uint32_t size) {
  return size == 0 || size == 0xFFFFFFFFu || size == 0x7FFFF000u;
}

}  // namespace

std::optional<std::int64_t> HeaderFrames(const std::string& path, int bytesPerFrame) {
  // Only a regular file: opening a pipe would wait for a writer, and reading
  // it would take the audio away from libsndfile.
  struct stat st {};
  if (bytesPerFrame <= 0 || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);

  unsigned char head[12];
  if (!readAt(file.fd, 0, head, sizeof head)) return std::nullopt;
  bool bigEndian = false;
  const char* dataId = nullptr;
  if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
    dataId = "data";
  } else if (std::memcmp(head, "RIFX", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
    dataId = "data", bigEndian = true;
  } else if (std::memcmp(head, "FORM", 4) == 0 &&
             (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0)) {
    dataId = "SSND", bigEndian = true;
  } else {
    return std::nullopt;
  }

  // Chunk headers are read one by one, each body skipped; offsets only grow,
  // and the walk stops at the end of the file or after a bounded count.
  std::uint64_t offset = 12;
  for (int chunks = 0; chunks < 4096 && offset + 8 <= fileSize; ++chunks) {
    unsigned char chunk[16];
    if (!readAt(file.fd, offset, chunk, 8)) return std::nullopt;
    const std::uint32_t size = read32(chunk + 4, bigEndian);
    if (std::memcmp(chunk, dataId, 4) == 0) {
      if (lengthLeftOpen(size)) return std::nullopt;
      std::uint64_t bytes = size;
      if (dataId[0] == 'S') {
        // AIFF sound data starts with an offset and a block size.
        if (bytes < 8 || !readAt(file.fd, offset + 8, chunk + 8, 8)) return std::nullopt;
        const std::uint32_t skip = read32(chunk + 8, true);
        bytes = bytes - 8 > skip ? bytes - 8 - skip : 0;
      }
      return static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(bytesPerFrame));
    }
    offset += 8 + std::uint64_t{size} + (size & 1u);
  }
  return std::nullopt;
}

}  // namespace sondrel::render
