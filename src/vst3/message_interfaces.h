// Messages between connected objects: connection points, messages and their
// attribute lists.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

struct IMessage;
struct IAttributeList;

struct IConnectionPoint;
struct IConnectionPointVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*connect)(void* self, IConnectionPoint* other);
  // [main-thread]
  tresult (*disconnect)(void* self, IConnectionPoint* other);
  // [main-thread]
  tresult (*notify)(void* self, IMessage* message);
};
struct IConnectionPoint {
  const IConnectionPointVtbl* lpVtbl;
};

struct IMessage;
struct IMessageVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  const char8* (*getMessageID)(void* self);
  // [main-thread]
  void (*setMessageID)(void* self, const char8* id);
  // [main-thread]
  IAttributeList* (*getAttributes)(void* self);
};
struct IMessage {
  const IMessageVtbl* lpVtbl;
};

struct IAttributeList;
struct IAttributeListVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*setInt)(void* self, const char8* id, int64 value);
  // [main-thread]
  tresult (*getInt)(void* self, const char8* id, int64* value);
  // [main-thread]
  tresult (*setFloat)(void* self, const char8* id, double value);
  // [main-thread]
  tresult (*getFloat)(void* self, const char8* id, double* value);
  // [main-thread]
  tresult (*setString)(void* self, const char8* id, const char16* string);
  // [main-thread]
  tresult (*getString)(void* self, const char8* id, char16* string, uint32 sizeInBytes);
  // [main-thread]
  tresult (*setBinary)(void* self, const char8* id, const void* data, uint32 sizeInBytes);
  // [main-thread]
  tresult (*getBinary)(void* self, const char8* id, const void** data, uint32* sizeInBytes);
};
struct IAttributeList {
  const IAttributeListVtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs as stored in memory on this platform: each of the four
// 32-bit groups of the published ID, most significant byte first.
inline constexpr TUID IID_IConnectionPoint{{0x70, 0xA4, 0x15, 0x6F, 0x6E, 0x6E, 0x40, 0x26, 0x98,
                                            0x91, 0x48, 0xBF, 0xAA, 0x60, 0xD8, 0xD1}};
inline constexpr TUID IID_IMessage{{0x93, 0x6F, 0x03, 0x3B, 0xC6, 0xC0, 0x47, 0xDB, 0xBB, 0x08,
                                    0x82, 0xF8, 0x13, 0xC1, 0xE6, 0x13}};
inline constexpr TUID IID_IAttributeList{{0x1E, 0x5F, 0x0A, 0xEB, 0xCC, 0x7F, 0x45, 0x33, 0xA2,
                                          0x54, 0x40, 0x11, 0x38, 0xAD, 0x5E, 0xE4}};

// Slot counts, checked against the tables above.
static_assert(sizeof(IConnectionPointVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IMessageVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IAttributeListVtbl) == 11 * sizeof(void*));

}  // namespace zarnek::vst3
