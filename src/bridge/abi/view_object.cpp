/*
 * Presents an editor view to the host as a C object with two function tables, one for the view and
 * one for content scaling. Most calls check their pointers and then forward to the editor view
 * bridge under the view's handle; the frame, the references and the object's lifetime are managed
 * here. Both tables lead to the same query, add-ref and release helpers, so they share one count.
 * Creation gets the handle first and fills in the tables after it, and the final release ends the
 * editor before letting go of what the view held.
 */
#include "bridge/abi/view_object.h"

#include "bridge/abi/component_object.h"
#include "bridge/dispatch/dispatch_view.h"
#include "bridge/support/host_calls.h"
#include "vst3/base_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/ref_counted.h"
#include "vst3/view_interfaces.h"

namespace zarnek::bridge {
namespace {

using namespace vst3;

PlugViewObject* asView(void* self) { return reinterpret_cast<PlugViewObject*>(self); }
// The content-scale facet points back at the view it belongs to.
PlugViewObject* viewOfScaleFacet(void* self) { return reinterpret_cast<ViewFacet*>(self)->owner; }
ViewHandle handleOf(void* self) { return asView(self)->viewHandle; }

tresult queryView(PlugViewObject* view, const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  // FUnknown resolves to the view itself whichever table was asked, so the host sees one identity.
  // The scale entry carries a pointer only if creation marked the editor as scalable.
  return QueryInterface(view->refCount, iid, obj,
                        {{&IID_FUnknown, view},
                         {&IID_IPlugView, view},
                         {&IID_IPlugViewContentScaleSupport,
                          view->scaleSupported != 0 ? &view->contentScale : nullptr}});
}

uint32 addViewRef(PlugViewObject* view) { return view->refCount.AddRef(); }

// The final release ends the editor's side and gives back the frame and the
// controller the view held.
uint32 releaseView(PlugViewObject* view) {
  return ReleaseCObject(view, [](PlugViewObject* last) {
    // The editor is destroyed first, while the frame and controller are still held. The frame
    // needs a null check because the host may never have set one or may have cleared it.
    BridgePlugViewDestroy(last->viewHandle);
    if (last->frame != nullptr) FUnknownRelease(last->frame);
    FUnknownRelease(last->controller);
  });
}

// ---- IPlugView ----

tresult view_query_interface(void* self, const char8* iid, void** obj) {  // [any-thread]
  return queryView(asView(self), iid, obj);
}
uint32 view_add_ref(void* self) { return addViewRef(asView(self)); }   // [any-thread]
uint32 view_release(void* self) { return releaseView(asView(self)); }  // [any-thread]
tresult view_supports_platform(void* self, const char8* type) {        // [ui-thread]
  // A null type is answered as an unsupported platform, not as an invalid argument.
  if (type == nullptr) return kResultFalse;
  return BridgePlugViewSupportsPlatform(handleOf(self), type);
}
tresult view_attach(void* self, void* parent, const char8* type) {  // [ui-thread]
  if (parent == nullptr || type == nullptr) return kInvalidArgument;
  return BridgePlugViewAttach(handleOf(self), parent, type);
}
tresult view_remove(void* self) { return BridgePlugViewRemove(handleOf(self)); }  // [ui-thread]
tresult view_wheel(void* self, float distance) {                                  // [ui-thread]
  return BridgePlugViewWheel(handleOf(self), distance);
}
// Key down and key up share one bridge call; the last argument tells them apart, true for down and
// false for up.
tresult view_key_down(void* self, char16 key, int16 keyCode, int16 modifiers) {  // [ui-thread]
  return BridgePlugViewKey(handleOf(self), key, keyCode, modifiers, true);
}
tresult view_key_up(void* self, char16 key, int16 keyCode, int16 modifiers) {  // [ui-thread]
  return BridgePlugViewKey(handleOf(self), key, keyCode, modifiers, false);
}
tresult view_get_size(void* self, ViewRect* rect) {  // [ui-thread]
  if (rect == nullptr) return kInvalidArgument;
  return BridgePlugViewGetSize(handleOf(self), rect);
}
tresult view_resize(void* self, ViewRect* rect) {  // [ui-thread]
  if (rect == nullptr) return kInvalidArgument;
  return BridgePlugViewResize(handleOf(self), rect);
}
tresult view_focus(void* self, TBool state) {  // [ui-thread]
  return BridgePlugViewFocus(handleOf(self), state);
}
// Swaps the held frame reference; null clears it. Setting the same frame again changes no counts.
tresult view_set_frame(void* self, IPlugFrame* frame) {  // [ui-thread]
  PlugViewObject* view = asView(self);
  if (frame == view->frame) return kResultOk;
  // The new frame is referenced and stored before the old one is released, so if that release
  // calls back into the view, it finds the new frame and not one being given up.
  if (frame != nullptr) FUnknownAddRef(frame);
  IPlugFrame* previous = view->frame;
  view->frame = frame;
  if (previous != nullptr) FUnknownRelease(previous);
  return kResultOk;
}
tresult view_can_resize(void* self) {
  return BridgePlugViewCanResize(handleOf(self));
}  // [ui-thread]
tresult view_constrain_size(void* self, ViewRect* rect) {  // [ui-thread]
  if (rect == nullptr) return kInvalidArgument;
  return BridgePlugViewConstrainSize(handleOf(self), rect);
}

// Entries are matched to slots by position. Several neighbours, such as key down and key up or get
// size and resize, share a signature, so a wrong order would still compile.
const IPlugViewVtbl kViewVtbl = {
    view_query_interface, view_add_ref,    view_release,        view_supports_platform,
    view_attach,          view_remove,     view_wheel,          view_key_down,
    view_key_up,          view_get_size,   view_resize,         view_focus,
    view_set_frame,       view_can_resize, view_constrain_size,
};

// ---- IPlugViewContentScaleSupport ----

tresult view_scale_query_interface(void* self, const char8* iid,
                                   void** obj) {  // [any-thread]
  // Here self is the address of the facet inside the view, not of the view, so it must go through
  // the owner pointer; casting it directly would misread the object.
  return queryView(viewOfScaleFacet(self), iid, obj);
}
uint32 view_scale_add_ref(void* self) {  // [any-thread]
  return addViewRef(viewOfScaleFacet(self));
}
uint32 view_scale_release(void* self) {  // [any-thread]
  return releaseView(viewOfScaleFacet(self));
}
tresult view_scale_set(void* self, float factor) {  // [ui-thread]
  return BridgePlugViewScale(viewOfScaleFacet(self)->viewHandle, factor);
}

const IPlugViewContentScaleSupportVtbl kViewScaleVtbl = {
    view_scale_query_interface,
    view_scale_add_ref,
    view_scale_release,
    view_scale_set,
};

}  // namespace

IPlugView* CreatePlugView(ComponentObject* instance, IEditController* controller) {
  auto* view = NewCObject<PlugViewObject>();
  if (view == nullptr) return nullptr;
  // The bridge gets the view's address before its tables are set, so it must not call through them
  // during this call. It also reports through the last argument whether the editor can be scaled.
  view->viewHandle =
      BridgeEditControllerCreateView(instance->handleId, view, &view->scaleSupported);
  if (view->viewHandle == 0) {
    // Deleted directly, not released: the final release would destroy a handle that was never made
    // and drop a controller reference not yet taken.
    DeleteCObject(view);
    return nullptr;
  }
  view->lpVtbl = &kViewVtbl;
  view->contentScale = ViewFacet{&kViewScaleVtbl, view};
  // The view keeps the instance alive until its own final release.
  view->controller = controller;
  // This is the reference that the final release gives back through the controller pointer, so the
  // two must stay paired.
  ComponentAddRef(instance);
  return reinterpret_cast<IPlugView*>(view);
}

// Calls out to the host, which may set another frame or drop the view before returning. The local
// frame pointer, not the field, is therefore used and released.
tresult RequestPlugViewResize(PlugViewObject* view, ViewRect* rect) {
  IPlugFrame* frame = view->frame;
  if (frame == nullptr || frame->lpVtbl == nullptr || frame->lpVtbl->resizeView == nullptr) {
    return kResultFalse;
  }
  // Both stay alive for the call even if the host drops its own references.
  FUnknownAddRef(frame);
  addViewRef(view);
  tresult result = frame->lpVtbl->resizeView(frame, reinterpret_cast<IPlugView*>(view), rect);
  FUnknownRelease(frame);
  // This may be the last reference, so the view must not be touched afterwards; the result is
  // already in a local.
  releaseView(view);
  return result;
}

}  // namespace zarnek::bridge
