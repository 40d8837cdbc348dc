// The dispatch operations: one per host method the component object forwards.
// Each takes the instance's handle id first, finds the instance, converts the
// host's arguments, calls the core and turns the outcome into a result code,
// all under the failure guard, so nothing ever throws into the host.
#pragma once

#include <cstdint>
#include <utility>

#include "base/error.h"
#include "bridge/dispatch/component_wrapper.h"
#include "bridge/registry/handle_registry.h"
#include "bridge/support/guard.h"
#include "vst3/base_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/records.h"
#include "vst3/stream_interfaces.h"
#include "vst3/types.h"

namespace zarnek::bridge {

using vst3::int32;
using vst3::ParamID;
using vst3::ParamValue;
using vst3::SpeakerArrangement;
using vst3::TBool;
using vst3::tresult;
using vst3::uint32;
using HandleId = std::uint64_t;

// IComponent
tresult BridgeComponentInitialize(HandleId id, vst3::FUnknown* context);
tresult BridgeComponentTerminate(HandleId id);
tresult BridgeComponentSetIoMode(HandleId id, int32 mode);
int32 BridgeComponentGetBusCount(HandleId id, int32 mediaType, int32 direction);
tresult BridgeComponentGetBusInfo(HandleId id, int32 mediaType, int32 direction, int32 index,
                                  vst3::BusInfo* bus);
tresult BridgeComponentActivateBus(HandleId id, int32 mediaType, int32 direction, int32 index,
                                   TBool state);
tresult BridgeComponentSetActive(HandleId id, TBool state);
tresult BridgeComponentSetState(HandleId id, vst3::IBStream* stream);
tresult BridgeComponentGetState(HandleId id, vst3::IBStream* stream);
// Final release of the C-ABI object: closes the id, terminates the core,
// releases the handler.
void BridgeReleaseComponent(HandleId id);

// IAudioProcessor
tresult BridgeAudioSetBusArrangements(HandleId id, SpeakerArrangement* inputs, int32 numIns,
                                      SpeakerArrangement* outputs, int32 numOuts);
tresult BridgeAudioGetBusArrangement(HandleId id, int32 direction, int32 index,
                                     SpeakerArrangement* arrangement);
tresult BridgeAudioCanProcessSampleSize(HandleId id, int32 symbolicSampleSize);
uint32 BridgeAudioGetLatencySamples(HandleId id);
tresult BridgeAudioSetupProcessing(HandleId id, vst3::ProcessSetup* setup);
tresult BridgeAudioSetProcessing(HandleId id, TBool state);
tresult BridgeAudioProcess(HandleId id, vst3::ProcessData* data);
uint32 BridgeAudioGetTailSamples(HandleId id);

// IEditController
tresult BridgeEditControllerSetComponentState(HandleId id, vst3::IBStream* stream);
tresult BridgeEditControllerSetState(HandleId id, vst3::IBStream* stream);
tresult BridgeEditControllerGetState(HandleId id, vst3::IBStream* stream);
int32 BridgeEditControllerGetParameterCount(HandleId id);
tresult BridgeEditControllerGetParameterInfo(HandleId id, int32 index, vst3::ParameterInfo* info);
tresult BridgeEditControllerGetParamStringByValue(HandleId id, ParamID param, ParamValue normalized,
                                                  vst3::char16* string);
tresult BridgeEditControllerGetParamValueByString(HandleId id, ParamID param, vst3::char16* string,
                                                  ParamValue* normalized);
ParamValue BridgeEditControllerNormalizedParamToPlain(HandleId id, ParamID param,
                                                      ParamValue normalized);
ParamValue BridgeEditControllerPlainParamToNormalized(HandleId id, ParamID param, ParamValue plain);
ParamValue BridgeEditControllerGetParamNormalized(HandleId id, ParamID param);
tresult BridgeEditControllerSetParamNormalized(HandleId id, ParamID param, ParamValue normalized);
tresult BridgeEditControllerSetComponentHandler(HandleId id, vst3::IComponentHandler* handler);

// IUnitInfo program lists
// 1 when the instance has factory programs, else 0.
int32 BridgeFactoryProgramListCount(HandleId id);
tresult BridgeFactoryProgramListInfo(HandleId id, vst3::ProgramListInfo* info);
tresult BridgeFactoryProgramName(HandleId id, int32 listId, int32 programIndex, vst3::char16* name);

// IMidiMapping
// 1 when the processor maps MIDI controllers, else 0.
int32 BridgeHasMIDIControllerMapping(HandleId id);
// Channel and controller as the host's 16-bit numbers, widened with their sign.
tresult BridgeGetMIDIControllerAssignment(HandleId id, int32 busIndex, int32 channel,
                                          int32 controller, ParamID* out);

// The result code of a core outcome: any error is kResultFalse.
inline vst3::tresult ResultOf(const base::Error& err) {
  return err ? vst3::kResultFalse : vst3::kResultOk;
}

// The frame of a dispatch operation that answers a result code: runs
// `body(wrapper)` on the live instance `id` under the failure guard `label`.
// An unknown or released id and a contained failure both answer kResultFalse.
template <class F>
vst3::tresult WithComponent(const char* label, HandleId id, F&& body) noexcept {
  return RecoverFailureResult(label, [&]() -> vst3::tresult {
    ComponentRef ref = GetComponent(id);
    if (!ref) return vst3::kResultFalse;
    return std::forward<F>(body)(*ref.Get());
  });
}

// The same frame for an operation that answers a number: an unknown or
// released id answers `noHandle`, a contained failure zero.
template <class T, class F>
T WithComponentOr(const char* label, HandleId id, T noHandle, F&& body) noexcept {
  return RecoverFailure<T>(label, [&]() -> T {
    ComponentRef ref = GetComponent(id);
    if (!ref) return noHandle;
    return std::forward<F>(body)(*ref.Get());
  });
}

}  // namespace zarnek::bridge
