// The unit-info facet: one root unit holding the instance's one program list.
// Every index a host passes is checked before anything is looked up.
#include <cstring>

#include "bridge/abi/component_object.h"
#include "bridge/abi/optional_facets.h"
#include "bridge/dispatch/dispatch.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::bridge {
namespace {

using namespace vst3;

constexpr int32 kRootUnitId = 0;
constexpr int32 kNoParentUnitId = -1;

UnitInfoFacet* asFacet(void* self) { return reinterpret_cast<UnitInfoFacet*>(self); }
HandleId idOf(void* self) { return asFacet(self)->handleId; }
// The cast relies on the owner object beginning with its IComponent table pointer.
IComponent* primaryOf(void* self) { return reinterpret_cast<IComponent*>(asFacet(self)->owner); }

// The FUnknown slots go through the object's primary table.
tresult programs_query(void* self, const char8* iid, void** obj) {
  // Forwarding keeps one identity and one reference count for the whole object, so a reference
  // taken through this facet can be released through another.
  IComponent* primary = primaryOf(self);
  return primary->lpVtbl->queryInterface(primary, iid, obj);
}
uint32 programs_add_ref(void* self) {
  IComponent* primary = primaryOf(self);
  return primary->lpVtbl->addRef(primary);
}
uint32 programs_release(void* self) {
  IComponent* primary = primaryOf(self);
  return primary->lpVtbl->release(primary);
}

int32 programs_unit_count(void*) { return 1; }

// Builds the root unit from the program list's record: the unit takes the list's name and points
// at its id. Only index 0 is accepted, matching the count of 1 reported above.
tresult programs_unit_info(void* self, int32 unitIndex, UnitInfo* info) {
  if (unitIndex != 0 || info == nullptr) return kInvalidArgument;
  ProgramListInfo list{};
  // Fetched into a local first, so a failure returns the bridge's error and leaves the host's
  // record untouched.
  tresult r = BridgeFactoryProgramListInfo(idOf(self), &list);
  if (r != kResultOk) return r;
  *info = UnitInfo{};
  info->id = kRootUnitId;
  // The root's own id is 0, so "no parent" needs a different value, here -1.
  info->parentUnitId = kNoParentUnitId;
  std::memcpy(info->name, list.name, sizeof info->name);
  info->programListId = list.id;
  return kResultOk;
}

int32 programs_list_count(void* self) { return BridgeFactoryProgramListCount(idOf(self)); }

// The index must be 0 because there is a single list; index 1 gives kInvalidArgument without
// reaching the bridge.
tresult programs_list_info(void* self, int32 listIndex, ProgramListInfo* info) {
  if (listIndex != 0 || info == nullptr) return kInvalidArgument;
  return BridgeFactoryProgramListInfo(idOf(self), info);
}

// Takes a list id, not a list index. Only the output pointer is checked here; the id and program
// index go to the bridge as given, and its result is returned.
tresult programs_name(void* self, int32 listId, int32 programIndex, char16* name) {
  if (name == nullptr) return kInvalidArgument;
  return BridgeFactoryProgramName(idOf(self), listId, programIndex, name);
}

// Programs carry no attributes and no pitch names.
tresult programs_attribute(void*, int32, int32, const char8*, char16*) { return kResultFalse; }
tresult programs_has_pitch_names(void*, int32, int32) { return kResultFalse; }
tresult programs_pitch_name(void*, int32, int32, int16, char16*) { return kResultFalse; }

int32 programs_selected_unit(void*) { return kRootUnitId; }
// Nothing is stored: the root is the permanent selection, so choosing it succeeds and another id
// is refused.
tresult programs_select_unit(void*, int32 unitId) {
  return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}
tresult programs_unit_by_bus(void*, int32, int32, int32, int32, int32*) { return kResultFalse; }
// Program data cannot be loaded from outside: the programs are the processor's own.
tresult programs_set_data(void*, int32, int32, IBStream*) { return kNotImplemented; }

}  // namespace

// Entries are matched to slots by position. The unit count, list count and selected unit functions
// share a signature, so swapping them would still compile.
const IUnitInfoVtbl kProgramsVtbl = {
    programs_query,       programs_add_ref,         programs_release,    programs_unit_count,
    programs_unit_info,   programs_list_count,      programs_list_info,  programs_name,
    programs_attribute,   programs_has_pitch_names, programs_pitch_name, programs_selected_unit,
    programs_select_unit, programs_unit_by_bus,     programs_set_data,
};

}  // namespace zarnek::bridge
