/*
 * Builds the object a host holds for one plug-in instance and the function tables its interfaces
 * are called through. A call enters through a table slot, which turns the interface pointer it was
 * given into the instance's handle id and passes the arguments on to a Bridge operation. The
 * IComponent slots receive the object itself, while the other interfaces' slots receive the
 * address of a facet inside it and go through the owner pointer first. Queries and reference
 * counting from either kind of pointer end in the same three Component functions, so the whole
 * object lives and dies as one.
 */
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

// self is the address of a facet, not of the object: the editController facet, for example, sits
// 24 bytes in. Casting it straight to ComponentObject would read the wrong fields, so the way back
// is the owner pointer stored beside the table.
ComponentObject* ownerOf(void* self) { return static_cast<Facet*>(self)->owner; }

// For facet slots only. The IComponent slots use asObject, since their self has no owner field
// behind the table pointer.
HandleId idOf(void* self) { return ownerOf(self)->handleId; }

// ---- IComponent: the object itself ----

ComponentObject* asObject(void* self) { return static_cast<ComponentObject*>(self); }

// The cast in asObject holds because lpVtbl is the first member, so the interface pointer and the
// object's address are the same.
tresult component_query_interface(void* self, const char8* iid, void** obj) {
  return ComponentQueryInterface(asObject(self), iid, obj);
}
uint32 component_add_ref(void* self) { return ComponentAddRef(asObject(self)); }
uint32 component_release(void* self) { return ComponentRelease(asObject(self)); }
tresult component_initialize(void* self, FUnknown* context) {
  return BridgeComponentInitialize(asObject(self)->handleId, context);
}
tresult component_terminate(void* self) {
  return BridgeComponentTerminate(asObject(self)->handleId);
}
// The instance is its own controller: there is no separate controller class.
tresult component_get_controller_class_id(void*, char8*) { return kNotImplemented; }
tresult component_set_io_mode(void* self, int32 mode) {
  return BridgeComponentSetIoMode(asObject(self)->handleId, mode);
}
int32 component_get_bus_count(void* self, int32 type, int32 dir) {
  return BridgeComponentGetBusCount(asObject(self)->handleId, type, dir);
}
tresult component_get_bus_info(void* self, int32 type, int32 dir, int32 index, BusInfo* bus) {
  return BridgeComponentGetBusInfo(asObject(self)->handleId, type, dir, index, bus);
}
// Both records are left untouched, so the caller must go by the result code.
tresult component_get_routing_info(void*, RoutingInfo*, RoutingInfo*) { return kNotImplemented; }
tresult component_activate_bus(void* self, int32 type, int32 dir, int32 index, TBool state) {
  return BridgeComponentActivateBus(asObject(self)->handleId, type, dir, index, state);
}
tresult component_set_active(void* self, TBool state) {
  return BridgeComponentSetActive(asObject(self)->handleId, state);
}
tresult component_set_state(void* self, IBStream* stream) {
  return BridgeComponentSetState(asObject(self)->handleId, stream);
}
tresult component_get_state(void* self, IBStream* stream) {
  return BridgeComponentGetState(asObject(self)->handleId, stream);
}

// The host calls by position, so the order must match the interface exactly. Entries of the same
// signature, such as component_set_state and component_get_state, can be swapped without a compile
// error.
const IComponentVtbl kComponentVtbl = {
    component_query_interface,  component_add_ref,       component_release,
    component_initialize,       component_terminate,     component_get_controller_class_id,
    component_set_io_mode,      component_get_bus_count, component_get_bus_info,
    component_get_routing_info, component_activate_bus,  component_set_active,
    component_set_state,        component_get_state,
};

// ---- IAudioProcessor ----

tresult audio_set_bus_arrangements(void* self, SpeakerArrangement* inputs, int32 numIns,
                                   SpeakerArrangement* outputs, int32 numOuts) {
  return BridgeAudioSetBusArrangements(idOf(self), inputs, numIns, outputs, numOuts);
}
tresult audio_get_bus_arrangement(void* self, int32 dir, int32 index,
                                  SpeakerArrangement* arrangement) {
  return BridgeAudioGetBusArrangement(idOf(self), dir, index, arrangement);
}
tresult audio_can_process_sample_size(void* self, int32 size) {
  return BridgeAudioCanProcessSampleSize(idOf(self), size);
}
uint32 audio_get_latency_samples(void* self) { return BridgeAudioGetLatencySamples(idOf(self)); }
tresult audio_setup_processing(void* self, ProcessSetup* setup) {
  return BridgeAudioSetupProcessing(idOf(self), setup);
}
tresult audio_set_processing(void* self, TBool state) {
  return BridgeAudioSetProcessing(idOf(self), state);
}
tresult audio_process(void* self, ProcessData* data) {
  return BridgeAudioProcess(idOf(self), data);
}
uint32 audio_get_tail_samples(void* self) { return BridgeAudioGetTailSamples(idOf(self)); }

// The first three slots must be the facet_ versions: the component_ ones have the same signatures
// and would compile here, but would take the facet's address for the object's.
const IAudioProcessorVtbl kAudioProcessorVtbl = {
    facet_query_interface,
    facet_add_ref,
    facet_release,
    audio_set_bus_arrangements,
    audio_get_bus_arrangement,
    audio_can_process_sample_size,
    audio_get_latency_samples,
    audio_setup_processing,
    audio_set_processing,
    audio_process,
    audio_get_tail_samples,
};

// ---- IEditController ----

// The instance's life follows the component's initialize and terminate and the
// final release; the controller's own pair does not touch the core.
tresult controller_initialize(void*, FUnknown*) { return kResultOk; }
tresult controller_terminate(void*) { return kResultOk; }
tresult controller_set_component_state(void* self, IBStream* stream) {
  return BridgeEditControllerSetComponentState(idOf(self), stream);
}
tresult controller_set_state(void* self, IBStream* stream) {
  return BridgeEditControllerSetState(idOf(self), stream);
}
tresult controller_get_state(void* self, IBStream* stream) {
  return BridgeEditControllerGetState(idOf(self), stream);
}
int32 controller_get_parameter_count(void* self) {
  return BridgeEditControllerGetParameterCount(idOf(self));
}
tresult controller_get_parameter_info(void* self, int32 index, ParameterInfo* info) {
  return BridgeEditControllerGetParameterInfo(idOf(self), index, info);
}
tresult controller_get_param_string_by_value(void* self, ParamID id, ParamValue value,
                                             char16* string) {
  return BridgeEditControllerGetParamStringByValue(idOf(self), id, value, string);
}
tresult controller_get_param_value_by_string(void* self, ParamID id, char16* string,
                                             ParamValue* value) {
  return BridgeEditControllerGetParamValueByString(idOf(self), id, string, value);
}
ParamValue controller_normalized_param_to_plain(void* self, ParamID id, ParamValue value) {
  return BridgeEditControllerNormalizedParamToPlain(idOf(self), id, value);
}
ParamValue controller_plain_param_to_normalized(void* self, ParamID id, ParamValue value) {
  return BridgeEditControllerPlainParamToNormalized(idOf(self), id, value);
}
ParamValue controller_get_param_normalized(void* self, ParamID id) {
  return BridgeEditControllerGetParamNormalized(idOf(self), id);
}
tresult controller_set_param_normalized(void* self, ParamID id, ParamValue value) {
  return BridgeEditControllerSetParamNormalized(idOf(self), id, value);
}
tresult controller_set_component_handler(void* self, IComponentHandler* handler) {
  return BridgeEditControllerSetComponentHandler(idOf(self), handler);
}
// The one view the instance offers is "editor".
IPlugView* controller_create_view(void* self, const char8* name) {  // [ui-thread]
  // The null test comes first because strcmp must not be given a null pointer.
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  // The view gets both the object and the controller facet's own address, which is what self is
  // here.
  return CreatePlugView(ownerOf(self), static_cast<IEditController*>(self));
}

// Begins with the same three shared slots as the audio processor table; the controller's own
// functions follow in interface order.
const IEditControllerVtbl kEditControllerVtbl = {
    facet_query_interface,
    facet_add_ref,
    facet_release,
    controller_initialize,
    controller_terminate,
    controller_set_component_state,
    controller_set_state,
    controller_get_state,
    controller_get_parameter_count,
    controller_get_parameter_info,
    controller_get_param_string_by_value,
    controller_get_param_value_by_string,
    controller_normalized_param_to_plain,
    controller_plain_param_to_normalized,
    controller_get_param_normalized,
    controller_set_param_normalized,
    controller_set_component_handler,
    controller_create_view,
};

}  // namespace

ComponentObject* CreateComponent(std::uint64_t handleId) {
  auto* object = NewCObject<ComponentObject>();
  // Nothing has been registered or stored for the id at this point, so a failed allocation needs
  // no undoing here.
  if (object == nullptr) return nullptr;
  object->lpVtbl = &kComponentVtbl;
  // Each facet points back into the allocation that contains it, so the object must stay at one
  // address and must not be copied bytewise: a copy's facets would still lead to the first object.
  object->audioProcessor = Facet{&kAudioProcessorVtbl, object};
  object->editController = Facet{&kEditControllerVtbl, object};
  object->midiMapping = Facet{&kMidiMappingVtbl, object};
  // The id is stored twice, in this facet and in the object. Both come from the same argument and
  // must stay equal.
  InitProgramInfo(&object->unitInfo, object, handleId);
  object->handleId = handleId;
  return object;
}

// The owner pointer takes no reference. The facet lies inside its owner, and a counted reference
// to itself would keep the object from ever reaching zero.
void InitProgramInfo(UnitInfoFacet* facet, ComponentObject* owner, std::uint64_t handleId) {
  facet->lpVtbl = &kProgramsVtbl;
  facet->owner = owner;
  facet->handleId = handleId;
}

// Every facet passes its owner here, so the same interface can be reached from any of them, and
// FUnknown is answered with the object's own address whichever pointer the host asked through.
tresult ComponentQueryInterface(ComponentObject* object, const char8* iid, void** obj) {
  // With a missing argument nothing is written, not even a null to obj.
  if (iid == nullptr || obj == nullptr) return kInvalidArgument;
  // FUnknown and IPluginBase share the object's address with IComponent, whose table starts with
  // their slots.
  void* iface = FindInterface(iid, {{&IID_FUnknown, object},
                                    {&IID_IPluginBase, object},
                                    {&IID_IComponent, object},
                                    {&IID_IAudioProcessor, &object->audioProcessor},
                                    {&IID_IEditController, &object->editController}});
  // The optional facets are offered only to processors with the capability,
  // asked only when the host names the interface.
  if (iface == nullptr && SameTUID(iid, IID_IUnitInfo) &&
      BridgeFactoryProgramListCount(object->handleId) != 0) {
    // A processor with no factory program lists does not get here, and iface stays null.
    iface = &object->unitInfo;
  } else if (iface == nullptr && SameTUID(iid, IID_IMidiMapping) &&
             BridgeHasMIDIControllerMapping(object->handleId) != 0) {
    iface = &object->midiMapping;
  }
  // The one shared count is passed whichever facet was chosen, so a reference obtained through one
  // interface may be released through another.
  return AnswerQuery(object->refCount, iface, obj);
}

uint32 ComponentAddRef(ComponentObject* object) { return object->refCount.AddRef(); }

// The final release tears the instance down (unregistering its id first) and
// then frees the object.
uint32 ComponentRelease(ComponentObject* object) {
  return ReleaseCObject(object,
                        [](ComponentObject* last) { BridgeReleaseComponent(last->handleId); });
}

// These three serve as the first slots of the facet tables, here and in the MIDI mapping table.
tresult facet_query_interface(void* self, const char8* iid, void** obj) {
  return ComponentQueryInterface(ownerOf(self), iid, obj);
}
uint32 facet_add_ref(void* self) { return ComponentAddRef(ownerOf(self)); }
// The facet is part of the object, so after the final release self is gone too and must not be
// touched.
uint32 facet_release(void* self) { return ComponentRelease(ownerOf(self)); }

}  // namespace zarnek::bridge
