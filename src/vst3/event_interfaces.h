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

// Interface IDs as stored in memory on this platform: each of the four
// 32-bit groups of the published ID, most significant byte first.
inline constexpr TUID IID_IParameterChanges{{0xA4, 0x77, 0x96, 0x63, 0x0B, 0xB6, 0x4A, 0x56, 0xB4,
                                             0x43, 0x84, 0xA8, 0x46, 0x6F, 0xEB, 0x9D}};
inline constexpr TUID IID_IParamValueQueue{{0x01, 0x26, 0x3A, 0x18, 0xED, 0x07, 0x4F, 0x6F, 0x98,
                                            0xC9, 0xD3, 0x56, 0x46, 0x86, 0xF9, 0xBA}};
inline constexpr TUID IID_IEventList{{0x3A, 0x2C, 0x42, 0x14, 0x34, 0x63, 0x49, 0xFE, 0xB2, 0xC4,
                                      0xF3, 0x97, 0xB9, 0x69, 0x5A, 0x44}};

// Slot counts, checked against the tables above.
static_assert(sizeof(IParameterChangesVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IParamValueQueueVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IEventListVtbl) == 6 * sizeof(void*));

}  // namespace zarnek::vst3
