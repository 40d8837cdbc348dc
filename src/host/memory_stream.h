// A self-contained IBStream in memory, for callers that need a stream object of
// their own (a plug-in author's tools, tests standing in for a host):
//
//   zarnek::host::MemoryStream stream(bytes);       // seekable, position 0
//   component->lpVtbl->setState(component, stream.Get());
//
// The buffer grows on write (gaps read as zeros), reads stop at the end of the
// written data, and seek/tell work only on a seekable stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "vst3/ref_counted.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::host {

// The C object. `stream` is first, so a MemStream* is its IBStream*.
struct MemStream {
  vst3::IBStream stream;  // the IBStream table kMemStreamVtbl
  std::uint8_t* data;     // owned; null until the first write
  std::int64_t size;      // highest position ever written
  std::int64_t capacity;
  std::int64_t position;
  vst3::RefCount refCount;
  std::int32_t seekable;
};

static_assert(std::is_standard_layout_v<MemStream>);
static_assert(offsetof(MemStream, data) == 8 && offsetof(MemStream, size) == 16);
static_assert(offsetof(MemStream, capacity) == 24 && offsetof(MemStream, position) == 32);
static_assert(offsetof(MemStream, refCount) == 40 && offsetof(MemStream, seekable) == 44);
static_assert(sizeof(MemStream) == 48);

// Writes never reach beyond this position (1 TiB).
inline constexpr std::int64_t kMemStreamMaxPosition = std::int64_t{1} << 40;

extern "C" {
// A new empty stream with reference count 1, or null when memory is exhausted.
MemStream* MemStreamNew(std::int32_t seekable);

vst3::tresult MemStreamQueryInterface(void* self, const vst3::char8* iid, void** obj);
vst3::uint32 MemStreamAddRef(void* self);
// Also the owner's release: frees the stream at count 0.
vst3::uint32 MemStreamRelease(void* self);
vst3::tresult MemStreamRead(void* self, void* buffer, vst3::int32 numBytes,
                            vst3::int32* numBytesRead);
vst3::tresult MemStreamWrite(void* self, void* buffer, vst3::int32 numBytes,
                             vst3::int32* numBytesWritten);
vst3::tresult MemStreamSeek(void* self, vst3::int64 pos, vst3::int32 mode, vst3::int64* result);
vst3::tresult MemStreamTell(void* self, vst3::int64* pos);
}

// Owns one reference to a memory stream.
class MemoryStream {
 public:
  // An empty stream. Throws std::bad_alloc when memory is exhausted.
  explicit MemoryStream(bool seekable = true);
  // A stream holding `bytes`, positioned at 0.
  explicit MemoryStream(std::span<const std::uint8_t> bytes, bool seekable = true);
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  ~MemoryStream();

  vst3::IBStream* Get() { return &stream_->stream; }
  // The written data, from position 0 to the size.
  std::span<const std::uint8_t> Bytes() const;
  std::int64_t Position() const { return stream_->position; }

 private:
  MemStream* stream_;
};

}  // namespace zarnek::host
