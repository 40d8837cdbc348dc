// What a host passes with one block: parameter changes and event lists.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

struct IParamValueQueue;

struct IParameterChanges;
struct IParameterChangesVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [audio-thread]
  int32 (*getParameterCount)(void* self);
  // [audio-thread]
  IParamValueQueue* (*getParameterData)(void* self, int32 index);
  // [audio-thread]
  IParamValueQueue* (*addParameterData)(void* self, const ParamID* id, int32* index);
};
struct IParameterChanges {
  const IParameterChangesVtbl* lpVtbl;
};

struct IParamValueQueue;
struct IParamValueQueueVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [audio-thread]
  ParamID (*getParameterId)(void* self);
  // [audio-thread]
  int32 (*getPointCount)(void* self);
  // [audio-thread]
  tresult (*getPoint)(void* self, int32 index, int32* sampleOffset, ParamValue* value);
  // [audio-thread]
  tresult (*addPoint)(void* self, int32 sampleOffset, ParamValue value, int32* index);
};
struct IParamValueQueue {
  const IParamValueQueueVtbl* lpVtbl;
};

struct IEventList;
struct IEventListVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [audio-thread]
  int32 (*getEventCount)(void* self);
  // [audio-thread]
  tresult (*getEvent)(void* self, int32 index, Event* e);
  // [audio-thread]
  tresult (*addEvent)(void* self, Event* e);
};
struct IEventList {
  const IEventListVtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_IParameterChanges =
    TUIDFromGroups(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr TUID IID_IParamValueQueue =
    TUIDFromGroups(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
inline constexpr TUID IID_IEventList =
    TUIDFromGroups(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

// Slot counts, checked against the tables above.
static_assert(sizeof(IParameterChangesVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IParamValueQueueVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IEventListVtbl) == 6 * sizeof(void*));

}  // namespace zarnek::vst3
