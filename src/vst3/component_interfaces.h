// The processing side of an instance: the component and its audio processor.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

struct IBStream;

struct IComponent;
struct IComponentVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  ZARNEK_VST3_PLUGINBASE_SLOTS
  // [main-thread]
  tresult (*getControllerClassId)(void* self, char8* classId);
  // [main-thread]
  tresult (*setIoMode)(void* self, int32 mode);
  // [main-thread]
  int32 (*getBusCount)(void* self, int32 type, int32 dir);
  // [main-thread]
  tresult (*getBusInfo)(void* self, int32 type, int32 dir, int32 index, BusInfo* bus);
  // [main-thread]
  tresult (*getRoutingInfo)(void* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
  // [main-thread]
  tresult (*activateBus)(void* self, int32 type, int32 dir, int32 index, TBool state);
  // [main-thread]
  tresult (*setActive)(void* self, TBool state);
  // [main-thread]
  tresult (*setState)(void* self, IBStream* state);
  // [main-thread]
  tresult (*getState)(void* self, IBStream* state);
};
struct IComponent {
  const IComponentVtbl* lpVtbl;
};

struct IAudioProcessor;
struct IAudioProcessorVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*setBusArrangements)(void* self, SpeakerArrangement* inputs, int32 numIns,
                                SpeakerArrangement* outputs, int32 numOuts);
  // [main-thread]
  tresult (*getBusArrangement)(void* self, int32 dir, int32 index, SpeakerArrangement* arr);
  // [main-thread]
  tresult (*canProcessSampleSize)(void* self, int32 symbolicSampleSize);
  // [main-thread]
  uint32 (*getLatencySamples)(void* self);
  // [main-thread]
  tresult (*setupProcessing)(void* self, ProcessSetup* setup);
  // [main-thread], some hosts [audio-thread]
  tresult (*setProcessing)(void* self, TBool state);
  // [audio-thread]
  tresult (*process)(void* self, ProcessData* data);
  // [main-thread]
  uint32 (*getTailSamples)(void* self);
};
struct IAudioProcessor {
  const IAudioProcessorVtbl* lpVtbl;
};

struct IProcessContextRequirements;
struct IProcessContextRequirementsVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  uint32 (*getProcessContextRequirements)(void* self);
};
struct IProcessContextRequirements {
  const IProcessContextRequirementsVtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs as stored in memory on this platform: each of the four
// 32-bit groups of the published ID, most significant byte first.
inline constexpr TUID IID_IComponent{{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E,
                                      0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}};
inline constexpr TUID IID_IAudioProcessor{{0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45, 0x3C, 0xA5,
                                           0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D}};
inline constexpr TUID IID_IProcessContextRequirements{{0x2A, 0x65, 0x43, 0x03, 0xEF, 0x76, 0x4E,
                                                       0x3D, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E,
                                                       0xF6, 0xD0}};

// Slot counts, checked against the tables above.
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * sizeof(void*));

}  // namespace zarnek::vst3
