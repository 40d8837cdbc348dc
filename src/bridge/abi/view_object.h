// The C-ABI editor view handed to the host: one allocation that is its
// IPlugView and, for scalable editors, its IPlugViewContentScaleSupport,
// with one reference count shared by both. The object holds the host's
// frame and a reference to the instance's controller; everything else lives
// in the editor view bridge, named by `viewHandle`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst3/controller_interfaces.h"
#include "vst3/ref_counted.h"
#include "vst3/view_interfaces.h"

namespace zarnek::bridge {

struct ComponentObject;
struct PlugViewObject;

// The content-scale facet: its table and a pointer back to the object.
struct ViewFacet {
  const void* lpVtbl;
  PlugViewObject* owner;
};

struct PlugViewObject {
  const vst3::IPlugViewVtbl* lpVtbl;
  ViewFacet contentScale;
  vst3::RefCount refCount;
  std::uint64_t viewHandle;
  vst3::IEditController* controller;
  vst3::IPlugFrame* frame;  // may be null; one reference held
  std::uint8_t scaleSupported;
};

static_assert(sizeof(ViewFacet) == 16 && offsetof(ViewFacet, owner) == 8);
static_assert(offsetof(PlugViewObject, lpVtbl) == 0);
static_assert(offsetof(PlugViewObject, contentScale) == 8);
static_assert(offsetof(PlugViewObject, refCount) == 24);
static_assert(offsetof(PlugViewObject, viewHandle) == 32);
static_assert(offsetof(PlugViewObject, controller) == 40);
static_assert(offsetof(PlugViewObject, frame) == 48);
static_assert(offsetof(PlugViewObject, scaleSupported) == 56 && sizeof(PlugViewObject) == 64);

// A new view of the instance's editor holding a reference to `controller`
// (the instance's own controller facet) and one to the instance, or null
// when the instance has no editor or memory is short.
vst3::IPlugView* CreatePlugView(ComponentObject* instance,
                                vst3::IEditController* controller);  // [ui-thread]
// Asks the host's frame to resize the view; kResultFalse without a frame.
// The view may be destroyed inside when the host drops its last reference.
vst3::tresult RequestPlugViewResize(PlugViewObject* view, vst3::ViewRect* rect);  // [ui-thread]

}  // namespace zarnek::bridge
