// The unit-info facet: one root unit holding the instance's one program list.
// Every index a host passes is checked before anything is looked up.
#include <cstring>

#include "bridge/component_object.h"
#include "bridge/dispatch.h"
#include "bridge/optional_facets.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/stream_interfaces.h"

namespace sondrel::bridge {
namespace {

using namespace vst3;

constexpr int32 kRootUnitId = 0;
constexpr int32 kNoParentUnitId = -1;

// The interface pointer is taken as the facet's own address, which holds only while the part the
// host sees stays at the start of UnitInfoFacet.
UnitInfoFacet* asFacet(IUnitInfo* self) { return reinterpret_cast<UnitInfoFacet*>(self); }
HandleId idOf(IUnitInfo* self) { return asFacet(self)->handleId; }
// The owner is read as an IComponent in the same way, so its primary interface must come first.
IComponent* primaryOf(IUnitInfo* self) {
  return reinterpret_cast<IComponent*>(asFacet(self)->owner);
}

// The FUnknown slots go through the object's primary table.
tresult programs_query(IUnitInfo* self, const char8* iid, void** obj) {
  // Delegating gives the object one identity and one reference count, whichever of its interfaces
  // the host holds.
  IComponent* primary = primaryOf(self);
  return primary->lpVtbl->queryInterface(primary, iid, obj);
}
uint32 programs_add_ref(IUnitInfo* self) {
  IComponent* primary = primaryOf(self);
  return primary->lpVtbl->addRef(primary);
}
uint32 programs_release(IUnitInfo* self) {
  IComponent* primary = primaryOf(self);
  return primary->lpVtbl->release(primary);
}

int32 programs_unit_count(IUnitInfo*) { return 1; }

tresult programs_unit_info(IUnitInfo* self, int32 unitIndex, UnitInfo* info) {
  // Index 0 is the sole valid one, matching the fixed unit count of 1.
  if (unitIndex != 0 || info == nullptr) return kInvalidArgument;
  // Fetched into a local first, so a failed lookup leaves the host's record untouched.
  ProgramListInfo list{};
  tresult r = BridgeFactoryProgramListInfo(idOf(self), &list);
  if (r != kResultOk) return r;
  *info = UnitInfo{};
  info->id = kRootUnitId;
  info->parentUnitId = kNoParentUnitId;
  // Copies the full array, terminator included; list.name must be at least as large as info->name.
  // The unit thus shows the program list's name.
  std::memcpy(info->name, list.name, sizeof info->name);
  // Ties the unit to its list: the host passes this ID back as listId when it asks for program
  // names.
  info->programListId = list.id;
  return kResultOk;
}

int32 programs_list_count(IUnitInfo* self) { return BridgeFactoryProgramListCount(idOf(self)); }

tresult programs_list_info(IUnitInfo* self, int32 listIndex, ProgramListInfo* info) {
  // The index is checked against 0, not against programs_list_count, so a second list would need a
  // change here as well.
  if (listIndex != 0 || info == nullptr) return kInvalidArgument;
  return BridgeFactoryProgramListInfo(idOf(self), info);
}

tresult programs_name(IUnitInfo* self, int32 listId, int32 programIndex, char16* name) {
  if (name == nullptr) return kInvalidArgument;
  // Just the pointer is checked above; listId and programIndex are passed on as given.
  return BridgeFactoryProgramName(idOf(self), listId, programIndex, name);
}

// Programs carry no attributes and no pitch names.
tresult programs_attribute(IUnitInfo*, int32, int32, const char8*, char16*) { return kResultFalse; }
tresult programs_has_pitch_names(IUnitInfo*, int32, int32) { return kResultFalse; }
tresult programs_pitch_name(IUnitInfo*, int32, int32, int16, char16*) { return kResultFalse; }

int32 programs_selected_unit(IUnitInfo*) { return kRootUnitId; }
// Nothing is stored: the root is the one unit that can be selected, so programs_selected_unit can
// answer with a constant.
tresult programs_select_unit(IUnitInfo*, int32 unitId) {
  return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}
// The output place is not written, so the caller must look at the result code before reading it.
tresult programs_unit_by_bus(IUnitInfo*, int32, int32, int32, int32, int32*) {
  return kResultFalse;
}
// Program data cannot be loaded from outside: the programs are the processor's own.
tresult programs_set_data(IUnitInfo*, int32, int32, IBStream*) { return kNotImplemented; }

}  // namespace

// The host calls by position, so the order must match IUnitInfoVtbl. The compiler would not notice
// a swap of entries with equal signatures, such as programs_add_ref and programs_release, or
// programs_unit_count and programs_list_count.
const IUnitInfoVtbl programs_vtable = {
    programs_query,       programs_add_ref,         programs_release,    programs_unit_count,
    programs_unit_info,   programs_list_count,      programs_list_info,  programs_name,
    programs_attribute,   programs_has_pitch_names, programs_pitch_name, programs_selected_unit,
    programs_select_unit, programs_unit_by_bus,     programs_set_data,
};

}  // namespace sondrel::bridge
