#include "bridge/abi/component_object.h"

#include <cstring>

#include "bridge/abi/optional_facets.h"
#include "bridge/abi/view_object.h"
#include "bridge/dispatch/dispatch.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/ref_counted.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::bridge {
namespace {

using namespace vst3;

ComponentObject* ownerOf(void* self) { return static_cast<Facet*>(self)->owner; }

HandleId idOf(void* self) { return ownerOf(self)->handleId; }

// ---- IComponent: the object itself ----

ComponentObject* asObject(void* self) { return static_cast<ComponentObject*>(self); }

tresult component_qi(void* self, const char8* iid, void** obj) {
  return component_queryInterface(asObject(self), iid, obj);
}
uint32 component_add(void* self) { return component_addRef(asObject(self)); }
uint32 component_rel(void* self) { return component_release(asObject(self)); }
tresult component_initialize(void* self, FUnknown* context) {
  return BridgeComponentInitialize(asObject(self)->handleId, context);
}
tresult component_terminate(void* self) {
  return BridgeComponentTerminate(asObject(self)->handleId);
}
// The instance is its own controller: there is no separate controller class.
tresult component_getControllerClassId(void*, char8*) { return kNotImplemented; }
tresult component_setIoMode(void* self, int32 mode) {
  return BridgeComponentSetIoMode(asObject(self)->handleId, mode);
}
int32 component_getBusCount(void* self, int32 type, int32 dir) {
  return BridgeComponentGetBusCount(asObject(self)->handleId, type, dir);
}
tresult component_getBusInfo(void* self, int32 type, int32 dir, int32 index, BusInfo* bus) {
  return BridgeComponentGetBusInfo(asObject(self)->handleId, type, dir, index, bus);
}
tresult component_getRoutingInfo(void*, RoutingInfo*, RoutingInfo*) { return kNotImplemented; }
tresult component_activateBus(void* self, int32 type, int32 dir, int32 index, TBool state) {
  return BridgeComponentActivateBus(asObject(self)->handleId, type, dir, index, state);
}
tresult component_setActive(void* self, TBool state) {
  return BridgeComponentSetActive(asObject(self)->handleId, state);
}
tresult component_setState(void* self, IBStream* stream) {
  return BridgeComponentSetState(asObject(self)->handleId, stream);
}
tresult component_getState(void* self, IBStream* stream) {
  return BridgeComponentGetState(asObject(self)->handleId, stream);
}

const IComponentVtbl componentVtbl = {
    component_qi,          component_add,
    component_rel,         component_initialize,
    component_terminate,   component_getControllerClassId,
    component_setIoMode,   component_getBusCount,
    component_getBusInfo,  component_getRoutingInfo,
    component_activateBus, component_setActive,
    component_setState,    component_getState,
};

// ---- IAudioProcessor ----

tresult audio_setBusArrangements(void* self, SpeakerArrangement* inputs, int32 numIns,
                                 SpeakerArrangement* outputs, int32 numOuts) {
  return BridgeAudioSetBusArrangements(idOf(self), inputs, numIns, outputs, numOuts);
}
tresult audio_getBusArrangement(void* self, int32 dir, int32 index,
                                SpeakerArrangement* arrangement) {
  return BridgeAudioGetBusArrangement(idOf(self), dir, index, arrangement);
}
tresult audio_canProcessSampleSize(void* self, int32 size) {
  return BridgeAudioCanProcessSampleSize(idOf(self), size);
}
uint32 audio_getLatencySamples(void* self) { return BridgeAudioGetLatencySamples(idOf(self)); }
tresult audio_setupProcessing(void* self, ProcessSetup* setup) {
  return BridgeAudioSetupProcessing(idOf(self), setup);
}
tresult audio_setProcessing(void* self, TBool state) {
  return BridgeAudioSetProcessing(idOf(self), state);
}
tresult audio_process(void* self, ProcessData* data) {
  return BridgeAudioProcess(idOf(self), data);
}
uint32 audio_getTailSamples(void* self) { return BridgeAudioGetTailSamples(idOf(self)); }

const IAudioProcessorVtbl audioProcessorVtbl = {
    facet_queryInterface,    facet_addRef,
    facet_release,           audio_setBusArrangements,
    audio_getBusArrangement, audio_canProcessSampleSize,
    audio_getLatencySamples, audio_setupProcessing,
    audio_setProcessing,     audio_process,
    audio_getTailSamples,
};

// ---- IEditController ----

// The instance's life follows the component's initialize and terminate and the
// final release; the controller's own pair does not touch the core.
tresult controller_initialize(void*, FUnknown*) { return kResultOk; }
tresult controller_terminate(void*) { return kResultOk; }
tresult controller_setComponentState(void* self, IBStream* stream) {
  return BridgeEditControllerSetComponentState(idOf(self), stream);
}
tresult controller_setState(void* self, IBStream* stream) {
  return BridgeEditControllerSetState(idOf(self), stream);
}
tresult controller_getState(void* self, IBStream* stream) {
  return BridgeEditControllerGetState(idOf(self), stream);
}
int32 controller_getParameterCount(void* self) {
  return BridgeEditControllerGetParameterCount(idOf(self));
}
tresult controller_getParameterInfo(void* self, int32 index, ParameterInfo* info) {
  return BridgeEditControllerGetParameterInfo(idOf(self), index, info);
}
tresult controller_getParamStringByValue(void* self, ParamID id, ParamValue value, char16* string) {
  return BridgeEditControllerGetParamStringByValue(idOf(self), id, value, string);
}
tresult controller_getParamValueByString(void* self, ParamID id, char16* string,
                                         ParamValue* value) {
  return BridgeEditControllerGetParamValueByString(idOf(self), id, string, value);
}
ParamValue controller_normalizedParamToPlain(void* self, ParamID id, ParamValue value) {
  return BridgeEditControllerNormalizedParamToPlain(idOf(self), id, value);
}
ParamValue controller_plainParamToNormalized(void* self, ParamID id, ParamValue value) {
  return BridgeEditControllerPlainParamToNormalized(idOf(self), id, value);
}
ParamValue controller_getParamNormalized(void* self, ParamID id) {
  return BridgeEditControllerGetParamNormalized(idOf(self), id);
}
tresult controller_setParamNormalized(void* self, ParamID id, ParamValue value) {
  return BridgeEditControllerSetParamNormalized(idOf(self), id, value);
}
tresult controller_setComponentHandler(void* self, IComponentHandler* handler) {
  return BridgeEditControllerSetComponentHandler(idOf(self), handler);
}
// The one view the instance offers is "editor".
IPlugView* controller_createView(void* self, const char8* name) {  // [ui-thread]
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  return createPlugView(ownerOf(self), static_cast<IEditController*>(self));
}

const IEditControllerVtbl editControllerVtbl = {
    facet_queryInterface,
    facet_addRef,
    facet_release,
    controller_initialize,
    controller_terminate,
    controller_setComponentState,
    controller_setState,
    controller_getState,
    controller_getParameterCount,
    controller_getParameterInfo,
    controller_getParamStringByValue,
    controller_getParamValueByString,
    controller_normalizedParamToPlain,
    controller_plainParamToNormalized,
    controller_getParamNormalized,
    controller_setParamNormalized,
    controller_setComponentHandler,
    controller_createView,
};

}  // namespace

ComponentObject* createComponent(std::uint64_t handleId) {
  auto* object = NewCObject<ComponentObject>();
  if (object == nullptr) return nullptr;
  object->lpVtbl = &componentVtbl;
  object->audioProcessor = Facet{&audioProcessorVtbl, object};
  object->editController = Facet{&editControllerVtbl, object};
  object->midiMapping = Facet{&midiMappingVtbl, object};
  initProgramInfo(&object->unitInfo, object, handleId);
  object->handleId = handleId;
  return object;
}

void initProgramInfo(UnitInfoFacet* facet, ComponentObject* owner, std::uint64_t handleId) {
  facet->lpVtbl = &programs_vtable;
  facet->owner = owner;
  facet->handleId = handleId;
}

tresult component_queryInterface(ComponentObject* object, const char8* iid, void** obj) {
  if (iid == nullptr || obj == nullptr) return kInvalidArgument;
  void* iface = FindInterface(iid, {{&IID_FUnknown, object},
                                    {&IID_IPluginBase, object},
                                    {&IID_IComponent, object},
                                    {&IID_IAudioProcessor, &object->audioProcessor},
                                    {&IID_IEditController, &object->editController}});
  // The optional facets are offered only to processors with the capability,
  // asked only when the host names the interface.
  if (iface == nullptr && SameTUID(iid, IID_IUnitInfo) &&
      BridgeFactoryProgramListCount(object->handleId) != 0) {
    iface = &object->unitInfo;
  } else if (iface == nullptr && SameTUID(iid, IID_IMidiMapping) &&
             BridgeHasMIDIControllerMapping(object->handleId) != 0) {
    iface = &object->midiMapping;
  }
  return AnswerQuery(object->refCount, iface, obj);
}

uint32 component_addRef(ComponentObject* object) { return object->refCount.AddRef(); }

// The final release tears the instance down (unregistering its id first) and
// then frees the object.
uint32 component_release(ComponentObject* object) {
  return ReleaseCObject(object,
                        [](ComponentObject* last) { BridgeReleaseComponent(last->handleId); });
}

tresult facet_queryInterface(void* self, const char8* iid, void** obj) {
  return component_queryInterface(ownerOf(self), iid, obj);
}
uint32 facet_addRef(void* self) { return component_addRef(ownerOf(self)); }
uint32 facet_release(void* self) { return component_release(ownerOf(self)); }

}  // namespace zarnek::bridge
