// The host's byte streams for state.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

struct IBStream;
struct IBStreamVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*read)(void* self, void* buffer, int32 numBytes, int32* numBytesRead);
  // [main-thread]
  tresult (*write)(void* self, void* buffer, int32 numBytes, int32* numBytesWritten);
  // [main-thread]
  tresult (*seek)(void* self, int64 pos, int32 mode, int64* result);
  // [main-thread]
  tresult (*tell)(void* self, int64* pos);
};
struct IBStream {
  const IBStreamVtbl* lpVtbl;
};

struct ISizeableStream;
struct ISizeableStreamVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*getStreamSize)(void* self, int64* size);
  // [main-thread]
  tresult (*setStreamSize)(void* self, int64 size);
};
struct ISizeableStream {
  const ISizeableStreamVtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_IBStream = TUIDFromGroups(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
inline constexpr TUID IID_ISizeableStream =
    TUIDFromGroups(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F);

// Slot counts, checked against the tables above.
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));
static_assert(sizeof(ISizeableStreamVtbl) == 5 * sizeof(void*));

}  // namespace zarnek::vst3
