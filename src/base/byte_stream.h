// Sequential byte streams: the reader and writer that the state format, the
// processors' custom state and the host stream adapter share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.h"

namespace zarnek::base {

// The reader has no more bytes to give.
inline constexpr ErrorDef ErrEndOfData{"end of data"};
// The reader ended inside a field that needed more bytes.
inline constexpr ErrorDef ErrUnexpectedEnd{"unexpected end of data"};

// Bytes moved by one call, and what stopped it (success when nothing did).
struct StreamResult {
  std::size_t count = 0;
  Error error;
};

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Reads up to buffer.size() bytes into the front of buffer. A reader that
  // has nothing left returns count 0 with ErrEndOfData (or its own error).
  virtual StreamResult Read(std::span<std::uint8_t> buffer) = 0;
};

class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  // Writes data; a count below data.size() comes with an error.
  virtual StreamResult Write(std::span<const std::uint8_t> data) = 0;
};

// Reads until buffer is full. Nothing at all read: ErrEndOfData (or the
// reader's error); part of it read: ErrUnexpectedEnd (or the reader's error).
// A read that returns no bytes and no error counts as the end of the data, so
// a reader that makes no progress cannot stall the loop.
inline StreamResult ReadFull(ByteReader& reader, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    StreamResult r = reader.Read(buffer.subspan(filled));
    filled += r.count < buffer.size() - filled ? r.count : buffer.size() - filled;
    if (filled == buffer.size()) break;
    if (r.error || r.count == 0) {
      if (!r.error || Is(r.error, ErrEndOfData)) {
        return {filled, filled == 0 ? Error(ErrEndOfData) : Error(ErrUnexpectedEnd)};
      }
      return {filled, r.error};
    }
  }
  return {filled, Error()};
}

}  // namespace zarnek::base
