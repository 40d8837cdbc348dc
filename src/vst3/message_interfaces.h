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

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_IConnectionPoint =
    TUIDFromGroups(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr TUID IID_IMessage = TUIDFromGroups(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
inline constexpr TUID IID_IAttributeList =
    TUIDFromGroups(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

// Slot counts, checked against the tables above.
static_assert(sizeof(IConnectionPointVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IMessageVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IAttributeListVtbl) == 11 * sizeof(void*));

}  // namespace zarnek::vst3
