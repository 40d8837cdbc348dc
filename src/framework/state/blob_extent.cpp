#include "framework/state/blob_extent.h"

#include <algorithm>
#include <array>
#include <span>

#include "framework/state/manager.h"

namespace zarnek::state {
namespace {

// Bytes asked for per read: storage grows only with bytes that arrived, so a
// blob that claims a huge count but ends early reserves nothing large.
constexpr std::size_t kReadChunk = 65536;
constexpr std::size_t kHeaderSize = 14;  // magic, version, record count
constexpr std::uint64_t kRecordSize = 12;

std::uint64_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at,
                           std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
  return value;
}

class BlobFetch {
 public:
  BlobFetch(base::ByteReader& source, std::size_t limit) : source_(source), limit_(limit) {}

  // Appends up to `count` more bytes; false once the source has ended.
  base::Result<bool> Take(std::uint64_t count) {
    const std::uint64_t room = limit_ - bytes.size();
    const std::uint64_t wanted = std::min(count, room);
    const std::size_t goal = bytes.size() + static_cast<std::size_t>(wanted);
    while (bytes.size() < goal) {
      const std::size_t start = bytes.size();
      const std::size_t ask = std::min(goal - start, kReadChunk);
      bytes.resize(start + ask);
      base::StreamResult r = source_.Read(std::span(bytes.data() + start, ask));
      bytes.resize(start + std::min(r.count, ask));
      if (r.error && !base::Is(r.error, base::ErrEndOfData)) return r.error;
      if (r.count == 0 || r.error) return false;
    }
    if (wanted == count) return true;
    // The limit is reached with bytes still to come: too long, unless the
    // source ends right here.
    std::array<std::uint8_t, 1> probe;
    base::StreamResult r = source_.Read(probe);
    if (r.error && !base::Is(r.error, base::ErrEndOfData)) return r.error;
    if (r.count > 0 && !r.error) return ErrStateTooLong;
    return false;
  }

  std::vector<std::uint8_t> bytes;

 private:
  base::ByteReader& source_;
  std::size_t limit_;
};

}  // namespace

base::Result<std::vector<std::uint8_t>> ReadBlob(base::ByteReader& source, std::size_t limit) {
  // Each part is read whole; a part the source ends inside is the last.
  BlobFetch fetch(source, limit);
  base::Result<bool> more = fetch.Take(kHeaderSize);
  if (!more.Ok()) return more.error;
  if (!more.value) return std::move(fetch.bytes);
  const std::vector<std::uint8_t>& b = fetch.bytes;
  if (!std::equal(std::begin(kMagic), std::end(kMagic), b.begin())) return std::move(fetch.bytes);
  const std::uint64_t version = littleEndian(b, 6, 4);
  if (version == 0 || version > kFormatVersion) return std::move(fetch.bytes);
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(littleEndian(b, 10, 4)));
  if (count < 0) return std::move(fetch.bytes);

  more = fetch.Take(kRecordSize * static_cast<std::uint64_t>(count) + 4);
  if (!more.Ok()) return more.error;
  if (!more.value) return std::move(fetch.bytes);
  if (littleEndian(b, b.size() - 4, 4) == 0) return std::move(fetch.bytes);

  if (version == 1) {
    // The custom block runs to the end of the source.
    more = fetch.Take(UINT64_MAX);
    if (!more.Ok()) return more.error;
    return std::move(fetch.bytes);
  }
  more = fetch.Take(8);
  if (!more.Ok()) return more.error;
  if (!more.value) return std::move(fetch.bytes);
  const std::uint64_t length = littleEndian(b, b.size() - 8, 8);
  if (length > kMaxCustomLength) return std::move(fetch.bytes);
  more = fetch.Take(length);
  if (!more.Ok()) return more.error;
  return std::move(fetch.bytes);
}

}  // namespace zarnek::state
