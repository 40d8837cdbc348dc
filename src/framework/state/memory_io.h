// In-memory byte reader and writer: the state blob is decoded from bytes the
// host stream delivered whole, and encoded into a buffer handed back in one write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/byte_stream.h"

namespace zarnek::state {

// Reads a byte span from its start; the span must outlive the reader.
class BytesReader final : public base::ByteReader {
 public:
  explicit BytesReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  base::StreamResult Read(std::span<std::uint8_t> buffer) override;

  // Bytes not read yet.
  std::size_t Remaining() const { return bytes_.size() - position_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Collects everything written to it.
class BufferWriter final : public base::ByteWriter {
 public:
  base::StreamResult Write(std::span<const std::uint8_t> data) override;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zarnek::state
