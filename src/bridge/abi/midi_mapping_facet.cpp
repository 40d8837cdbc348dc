// The MIDI-mapping facet: which parameter a MIDI controller drives.
#include "bridge/abi/component_object.h"
#include "bridge/abi/optional_facets.h"
#include "bridge/dispatch/dispatch.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::bridge {
namespace {

using namespace vst3;

// The facet lies 40 bytes into the object, so the object is reached through the stored owner, not
// by casting self.
ComponentObject* ownerOf(void* self) { return reinterpret_cast<Facet*>(self)->owner; }

tresult midi_mapping_assignment(void* self, int32 busIndex, int16 channel, int16 controller,
                                ParamID* id) {
  // Refused before the dispatch call, so the id passed on is never null.
  if (id == nullptr) return kInvalidArgument;
  return BridgeGetMIDIControllerAssignment(ownerOf(self)->handleId, busIndex, channel, controller,
                                           id);
}

}  // namespace

// The shared slots come first, as hosts call by position.
const IMidiMappingVtbl kMidiMappingVtbl = {
    facet_query_interface,
    facet_add_ref,
    facet_release,
    midi_mapping_assignment,
};

}  // namespace zarnek::bridge
