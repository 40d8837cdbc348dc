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

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_IComponent =
    TUIDFromGroups(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
inline constexpr TUID IID_IAudioProcessor =
    TUIDFromGroups(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr TUID IID_IProcessContextRequirements =
    TUIDFromGroups(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

// Slot counts, checked against the tables above.
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * sizeof(void*));

}  // namespace zarnek::vst3
