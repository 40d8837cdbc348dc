// The tables of the facets that queryInterface offers only to processors with
// the matching capability: unit info for factory programs, MIDI mapping for
// processors that map controllers.
#pragma once

#include "vst3/controller_interfaces.h"

namespace zarnek::bridge {

extern const vst3::IUnitInfoVtbl kProgramsVtbl;
extern const vst3::IMidiMappingVtbl kMidiMappingVtbl;

}  // namespace zarnek::bridge
