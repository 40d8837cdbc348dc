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

// Interface IDs as stored in memory on this platform: each of the four
// 32-bit groups of the published ID, most significant byte first.
inline constexpr TUID IID_IBStream{{0xC3, 0xBF, 0x6E, 0xA2, 0x30, 0x99, 0x47, 0x52, 0x9B, 0x6B,
                                    0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B}};
inline constexpr TUID IID_ISizeableStream{{0x04, 0xF9, 0x54, 0x9E, 0xE0, 0x2F, 0x4E, 0x6E, 0x87,
                                           0xE8, 0x6A, 0x87, 0x47, 0xF4, 0xE1, 0x7F}};

// Slot counts, checked against the tables above.
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));
static_assert(sizeof(ISizeableStreamVtbl) == 5 * sizeof(void*));

}  // namespace zarnek::vst3
