// The editor's view, the host's frame around it, and the host's run loop
// with the timer and event handlers it calls.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

// The view table names this type in setFrame before the frame is defined, and the frame in turn
// names the view, so one of the two has to be declared ahead.
struct IPlugFrame;

struct IPlugView;
struct IPlugViewVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [ui-thread]
  tresult (*isPlatformTypeSupported)(void* self, const char8* type);
  // [ui-thread]
  tresult (*attached)(void* self, void* parent, const char8* type);
  // [ui-thread]
  tresult (*removed)(void* self);
  // [ui-thread]
  tresult (*onWheel)(void* self, float distance);
  // [ui-thread]
  tresult (*onKeyDown)(void* self, char16 key, int16 keyCode, int16 modifiers);
  // [ui-thread]
  tresult (*onKeyUp)(void* self, char16 key, int16 keyCode, int16 modifiers);
  // [ui-thread]
  tresult (*getSize)(void* self, ViewRect* size);
  // [ui-thread]
  tresult (*onSize)(void* self, ViewRect* newSize);
  // [ui-thread]
  tresult (*onFocus)(void* self, TBool state);
  // [ui-thread]
  tresult (*setFrame)(void* self, IPlugFrame* frame);
  // [ui-thread]
  tresult (*canResize)(void* self);
  // [ui-thread]
  tresult (*checkSizeConstraint)(void* self, ViewRect* rect);
};
// An object starts with its table pointer, and a call passes the object back as self:
// view->lpVtbl->getSize(view, &rect).
struct IPlugView {
  const IPlugViewVtbl* lpVtbl;
};

struct IPlugFrame;
struct IPlugFrameVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [ui-thread]
  tresult (*resizeView)(void* self, IPlugView* view, ViewRect* newSize);
};
struct IPlugFrame {
  const IPlugFrameVtbl* lpVtbl;
};

struct IPlugViewContentScaleSupport;
struct IPlugViewContentScaleSupportVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [ui-thread]
  tresult (*setContentScaleFactor)(void* self, float factor);
};
struct IPlugViewContentScaleSupport {
  const IPlugViewContentScaleSupportVtbl* lpVtbl;
};

struct IEventHandler;
struct IEventHandlerVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [ui-thread]
  void (*onFDIsSet)(void* self, int32 fd);
};
struct IEventHandler {
  const IEventHandlerVtbl* lpVtbl;
};

struct ITimerHandler;
struct ITimerHandlerVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [ui-thread]
  void (*onTimer)(void* self);
};
struct ITimerHandler {
  const ITimerHandlerVtbl* lpVtbl;
};

struct IRunLoop;
struct IRunLoopVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [ui-thread]
  tresult (*registerEventHandler)(void* self, IEventHandler* handler, int32 fd);
  // [ui-thread]
  tresult (*unregisterEventHandler)(void* self, IEventHandler* handler);
  // [ui-thread]
  tresult (*registerTimer)(void* self, ITimerHandler* handler, uint64 milliseconds);
  // [ui-thread]
  tresult (*unregisterTimer)(void* self, ITimerHandler* handler);
};
struct IRunLoop {
  const IRunLoopVtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_IPlugView =
    TUIDFromGroups(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr TUID IID_IPlugFrame =
    TUIDFromGroups(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
inline constexpr TUID IID_IPlugViewContentScaleSupport =
    TUIDFromGroups(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
inline constexpr TUID IID_IEventHandler =
    TUIDFromGroups(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
inline constexpr TUID IID_ITimerHandler =
    TUIDFromGroups(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
inline constexpr TUID IID_IRunLoop = TUIDFromGroups(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

// Slot counts, checked against the tables above.
static_assert(sizeof(IPlugViewVtbl) == 15 * sizeof(void*));
// Three inherited slots plus resizeView make four.
static_assert(sizeof(IPlugFrameVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IPlugViewContentScaleSupportVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IEventHandlerVtbl) == 4 * sizeof(void*));
static_assert(sizeof(ITimerHandlerVtbl) == 4 * sizeof(void*));
// Three inherited slots plus two pairs of register and unregister make seven. A size check catches
// an added or lost slot, but not two slots that changed places.
static_assert(sizeof(IRunLoopVtbl) == 7 * sizeof(void*));

}  // namespace zarnek::vst3
