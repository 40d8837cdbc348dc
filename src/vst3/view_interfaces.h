// The editor's view, the host's frame around it, and the host's run loop
// with the timer and event handlers it calls.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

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

// Interface IDs as stored in memory on this platform: each of the four
// 32-bit groups of the published ID, most significant byte first.
inline constexpr TUID IID_IPlugView{{0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA, 0xA6, 0x15,
                                     0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29}};
inline constexpr TUID IID_IPlugFrame{{0x36, 0x7F, 0xAF, 0x01, 0xAF, 0xA9, 0x46, 0x93, 0x8D, 0x4D,
                                      0xA2, 0xA0, 0xED, 0x08, 0x82, 0xA3}};
inline constexpr TUID IID_IPlugViewContentScaleSupport{{0x65, 0xED, 0x96, 0x90, 0x8A, 0xC4, 0x45,
                                                        0x25, 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA,
                                                        0x70, 0x3F}};
inline constexpr TUID IID_IEventHandler{{0x56, 0x1E, 0x65, 0xC9, 0x13, 0xA0, 0x49, 0x6F, 0x81, 0x3A,
                                         0x2C, 0x35, 0x65, 0x4D, 0x79, 0x83}};
inline constexpr TUID IID_ITimerHandler{{0x10, 0xBD, 0xD9, 0x4F, 0x41, 0x42, 0x47, 0x74, 0x82, 0x1F,
                                         0xAD, 0x8F, 0xEC, 0xA7, 0x2C, 0xA9}};
inline constexpr TUID IID_IRunLoop{{0x18, 0xC3, 0x53, 0x66, 0x97, 0x76, 0x4F, 0x1A, 0x9C, 0x5B,
                                    0x83, 0x85, 0x7A, 0x87, 0x13, 0x89}};

// Slot counts, checked against the tables above.
static_assert(sizeof(IPlugViewVtbl) == 15 * sizeof(void*));
static_assert(sizeof(IPlugFrameVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IPlugViewContentScaleSupportVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IEventHandlerVtbl) == 4 * sizeof(void*));
static_assert(sizeof(ITimerHandlerVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IRunLoopVtbl) == 7 * sizeof(void*));

}  // namespace zarnek::vst3
