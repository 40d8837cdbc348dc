/*
 * Serves a borrowed byte span piece by piece and gathers written bytes in an owned vector.
 */
#include "framework/state/memory_io.h"

#include <algorithm>
#include <cstring>

namespace zarnek::state {

base::StreamResult BytesReader::Read(std::span<std::uint8_t> buffer) {
  if (buffer.empty()) return {};
  // With 3 bytes left, a request for 8 gets 3 and no error; the read after that reports the end.
  const std::size_t n = std::min(buffer.size(), Remaining());
  if (n == 0) return {0, base::ErrEndOfData};
  std::memcpy(buffer.data(), bytes_.data() + position_, n);
  position_ += n;
  return {n, base::Error()};
}

base::StreamResult BufferWriter::Write(std::span<const std::uint8_t> data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return {data.size(), base::Error()};
}

}  // namespace zarnek::state
