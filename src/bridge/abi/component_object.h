// The C-ABI object handed to the host for one instance: one allocation that is
// at once its IComponent, IAudioProcessor and IEditController (and, for
// processors with those capabilities, IMidiMapping and IUnitInfo), with one
// reference count shared by every facet. The object holds no plug-in state;
// each facet function forwards to a dispatch operation with the handle id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/ref_counted.h"

namespace zarnek::bridge {

struct ComponentObject;

// A secondary interface of the object: its table and a pointer back to it.
struct Facet {
  const void* lpVtbl;
  ComponentObject* owner;
};

// The unit-info facet also carries the handle id its functions read.
struct UnitInfoFacet {
  const vst3::IUnitInfoVtbl* lpVtbl;
  ComponentObject* owner;
  std::uint64_t handleId;
};

struct ComponentObject {
  const vst3::IComponentVtbl* lpVtbl;
  Facet audioProcessor;
  Facet editController;
  Facet midiMapping;
  UnitInfoFacet unitInfo;
  vst3::RefCount refCount;
  std::uint64_t handleId;
};

// The layout the facet functions rely on: each facet is two words (the
// unit-info facet three), the count follows them, then the id.
static_assert(sizeof(Facet) == 16 && offsetof(Facet, owner) == 8);
static_assert(sizeof(UnitInfoFacet) == 24 && offsetof(UnitInfoFacet, handleId) == 16);
static_assert(offsetof(ComponentObject, lpVtbl) == 0);
static_assert(offsetof(ComponentObject, audioProcessor) == 8);
static_assert(offsetof(ComponentObject, editController) == 24);
static_assert(offsetof(ComponentObject, midiMapping) == 40);
static_assert(offsetof(ComponentObject, unitInfo) == 56);
static_assert(offsetof(ComponentObject, refCount) == 80);
static_assert(offsetof(ComponentObject, handleId) == 88 && sizeof(ComponentObject) == 96);

// A new object for `handleId` with reference count 1, or null when it cannot
// be allocated.
ComponentObject* CreateComponent(std::uint64_t handleId);
// Fills a unit-info facet.
void InitProgramInfo(UnitInfoFacet* facet, ComponentObject* owner, std::uint64_t handleId);

// The FUnknown slots every facet shares (each facet passes its owner).
vst3::tresult ComponentQueryInterface(ComponentObject* object, const vst3::char8* iid, void** obj);
vst3::uint32 ComponentAddRef(ComponentObject* object);
vst3::uint32 ComponentRelease(ComponentObject* object);

// Slots 0-2 of the facets that hold their owner second (audio processor, edit
// controller, MIDI mapping): the shared operations of the owner. [any-thread]
vst3::tresult facet_query_interface(void* self, const vst3::char8* iid, void** obj);
vst3::uint32 facet_add_ref(void* self);
vst3::uint32 facet_release(void* self);

}  // namespace zarnek::bridge
