// The host's IBStream as the framework's byte reader and writer, plus
// read-everything for fetching a whole state blob.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_stream.h"
#include "base/error.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::vst3 {

// A host stream call that answered with a non-zero result.
struct StreamError {
  std::string_view op;  // "read", "write", "seek" or "tell"
  tresult code;

  // "vst3: stream <op> failed with tresult 0x<8 upper-case hex digits>"
  std::string Message() const;
  // The error value: this message, wrapping ErrStreamFailure.
  base::Error Err() const;
};

// The most one host read or write is asked to move.
inline constexpr std::size_t kMaxStreamTransfer = 0x7FFFFFFF;
// The most ReadAll returns (256 MiB).
inline constexpr std::size_t kMaxReadAllBytes = 0x10000000;

// Lives for one host call; takes no reference on the stream. Every operation
// on a wrapper around a null stream fails with ErrNullStream.
class StreamWrapper final : public base::ByteReader, public base::ByteWriter {
 public:
  explicit StreamWrapper(IBStream* stream) : stream_(stream) {}

  // One host read of up to kMaxStreamTransfer bytes. The end of the stream is
  // count 0 without an error.
  base::StreamResult Read(std::span<std::uint8_t> buffer) override;
  // One host write; a buffer over kMaxStreamTransfer bytes is refused with
  // ErrInvalidLength, a host that takes fewer bytes gives ErrShortWrite.
  base::StreamResult Write(std::span<const std::uint8_t> data) override;
  base::Result<std::int64_t> Seek(std::int64_t position, std::int32_t mode);
  base::Result<std::int64_t> Tell();
  // Everything from the current position to the end, at most kMaxReadAllBytes.
  base::Result<std::vector<std::uint8_t>> ReadAll();

 private:
  base::Result<std::vector<std::uint8_t>> readSized(std::size_t remaining);
  base::Result<std::vector<std::uint8_t>> readAllChunked();

  IBStream* stream_;
};

// No wrapper for a null stream.
std::optional<StreamWrapper> NewStreamWrapper(IBStream* stream);

}  // namespace zarnek::vst3
