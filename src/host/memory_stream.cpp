/*
 * Implements a reference-counted byte stream in memory as C functions behind an IBStream table,
 * plus a C++ owner for it. Read, write and seek share one position, and the data size moves only
 * when a write ends beyond it. Failed calls leave position, size and contents as they were. The
 * C++ class holds one reference, fills the stream through the same write function a plug-in calls,
 * and gives the reference back in its destructor.
 */
#include "host/memory_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vst3/base_interfaces.h"
#include "vst3/constants.h"
#include "vst3/ref_counted.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::host {

using namespace vst3;  // the stream speaks the interface's own types and codes

namespace {

// The entries are matched to the table's members by position, so their order must follow
// IBStreamVtbl.
const IBStreamVtbl kMemStreamVtbl = {
    MemStreamQueryInterface, MemStreamAddRef, MemStreamRelease, MemStreamRead,
    MemStreamWrite,          MemStreamSeek,   MemStreamTell,
};

MemStream* streamOf(void* stream) { return reinterpret_cast<MemStream*>(stream); }

}  // namespace

extern "C" {

MemStream* MemStreamNew(std::int32_t seekable) {
  auto* s = NewCObject<MemStream>();
  if (s == nullptr) return nullptr;
  // Only the table and the flag are set here. Writing relies on the rest starting out as null data
  // with zero size, capacity and position.
  s->stream.lpVtbl = &kMemStreamVtbl;
  s->seekable = seekable;
  return s;
}

tresult MemStreamQueryInterface(void* self, const char8* iid, void** obj) {
  if (self == nullptr) return kInvalidArgument;
  return QueryInterface(streamOf(self)->refCount, iid, obj,
                        {{&IID_IBStream, self}, {&IID_FUnknown, self}});
}

uint32 MemStreamAddRef(void* self) {
  if (self == nullptr) return 0;
  return streamOf(self)->refCount.AddRef();
}

uint32 MemStreamRelease(void* self) {
  if (self == nullptr) return 0;
  // The buffer is a separate allocation, so it is freed along with the last reference. For a
  // stream that was never written, data is null and free does nothing.
  return ReleaseCObject(streamOf(self), [](MemStream* last) { std::free(last->data); });
}

tresult MemStreamRead(void* self, void* buffer, int32 numBytes, int32* numBytesRead) {
  if (self == nullptr || numBytes < 0 || (buffer == nullptr && numBytes != 0)) {
    return kInvalidArgument;
  }
  MemStream* s = streamOf(self);
  // A seek may have put the position past the end, which would make the difference negative; it
  // then counts as 0. With size 100 and position 90, a request for 20 bytes yields 10; at position
  // 150 it yields 0. Both answer kResultOk, so the caller learns of the end only from
  // numBytesRead.
  const std::int64_t available = std::max<std::int64_t>(s->size - s->position, 0);
  const auto n = static_cast<int32>(std::min<std::int64_t>(available, numBytes));
  if (n > 0) std::memcpy(buffer, s->data + s->position, static_cast<std::size_t>(n));
  s->position += n;
  if (numBytesRead != nullptr) *numBytesRead = n;
  return kResultOk;
}

tresult MemStreamWrite(void* self, void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (self == nullptr || numBytes < 0 || (buffer == nullptr && numBytes != 0)) {
    return kInvalidArgument;
  }
  MemStream* s = streamOf(self);
  // An empty write returns before the size is touched, so it does not extend the data even when
  // the position lies past the end.
  if (numBytes == 0) {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    return kResultOk;
  }
  // Checked before any position arithmetic: a seek may have left the position
  // anywhere up to the 64-bit limit.
  if (s->position > kMemStreamMaxPosition - numBytes) return kOutOfMemory;
  const std::int64_t end = s->position + numBytes;
  // Capacity starts at 64 and doubles until the write fits: on an empty stream, 30 bytes at
  // position 100 give end 130 and a capacity of 64, 128, then 256.
  if (end > s->capacity) {
    // end <= 2^40, so the doubling stays far from overflow.
    std::int64_t capacity = s->capacity == 0 ? 64 : s->capacity;
    while (capacity < end) capacity *= 2;
    // The result goes into its own variable because a failed realloc leaves the old block
    // allocated; the stream then still owns it unchanged.
    void* grown = std::realloc(s->data, static_cast<std::size_t>(capacity));
    if (grown == nullptr) return kOutOfMemory;
    s->data = static_cast<std::uint8_t*>(grown);
    // Everything past the written data reads as zeros, gaps included.
    std::memset(s->data + s->size, 0, static_cast<std::size_t>(capacity - s->size));
    s->capacity = capacity;
  }
  std::memcpy(s->data + s->position, buffer, static_cast<std::size_t>(numBytes));
  s->position = end;
  // Overwriting inside the data keeps the size: with size 100, 20 bytes at position 10 end at 30
  // and the size stays 100.
  s->size = std::max(s->size, end);
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemStreamSeek(void* self, int64 pos, int32 mode, int64* result) {
  if (self == nullptr) return kInvalidArgument;
  MemStream* s = streamOf(self);
  if (s->seekable == 0) return kNotImplemented;
  std::int64_t base;
  switch (mode) {
    case kIBSeekSet:
      base = 0;
      break;
    case kIBSeekCur:
      base = s->position;
      break;
    case kIBSeekEnd:
      base = s->size;
      break;
    default:
      return kInvalidArgument;
  }
  std::int64_t target;
  // A sum that overflows or falls below 0 is refused before the position changes. From the end of
  // 100 bytes, -10 gives 90, while -101 gives -1 and fails. A target past the end is accepted.
  if (__builtin_add_overflow(base, pos, &target) || target < 0) return kInvalidArgument;
  s->position = target;
  if (result != nullptr) *result = target;
  return kResultOk;
}

tresult MemStreamTell(void* self, int64* pos) {
  if (self == nullptr || pos == nullptr) return kInvalidArgument;
  MemStream* s = streamOf(self);
  if (s->seekable == 0) return kNotImplemented;
  *pos = s->position;
  return kResultOk;
}

}  // extern "C"

MemoryStream::MemoryStream(bool seekable) : stream_(MemStreamNew(seekable ? 1 : 0)) {
  if (stream_ == nullptr) throw std::bad_alloc();
}

MemoryStream::MemoryStream(std::span<const std::uint8_t> bytes, bool seekable)
    : MemoryStream(seekable) {
  while (!bytes.empty()) {
    // The write function counts in int32, so larger input goes in pieces: 3221225472 bytes are
    // written as 2147483647 and then 1073741825.
    const auto chunk = static_cast<int32>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
    if (MemStreamWrite(Get(), const_cast<std::uint8_t*>(bytes.data()), chunk, nullptr) !=
        kResultOk) {
      throw std::bad_alloc();  // the destructor releases the stream
    }
    bytes = bytes.subspan(static_cast<std::size_t>(chunk));
  }
  // Set directly because MemStreamSeek refuses a stream that is not seekable, and reading has to
  // start at the first byte either way.
  stream_->position = 0;
}

MemoryStream::~MemoryStream() { MemStreamRelease(Get()); }

std::span<const std::uint8_t> MemoryStream::Bytes() const {
  // The span points into the stream's own buffer, so a later write that grows the buffer leaves it
  // dangling. Before the first write it is empty.
  return {stream_->data, static_cast<std::size_t>(stream_->size)};
}

}  // namespace zarnek::host
