// The dispatch operations of the editor view and its timers. Each runs under
// the failure guard with its own name as label; a view handle that names no
// bridge is such a failure.
#pragma once

#include <cstdint>

#include "vst3/records.h"
#include "vst3/types.h"

namespace zarnek::bridge {

struct PlugViewObject;

using vst3::tresult;
using ViewHandle = std::uint64_t;

// A new bridge for the instance's editor and its handle; 0 for no view.
// Writes 1 to `scaleSupported` when the editor is scalable.
ViewHandle BridgeEditControllerCreateView(std::uint64_t instanceId, PlugViewObject* object,
                                          std::uint8_t* scaleSupported);  // [ui-thread]
// The view object's final release: removes the editor, stops its timers
// and drops the handle.
void BridgePlugViewDestroy(ViewHandle view);                                        // [ui-thread]
tresult BridgePlugViewSupportsPlatform(ViewHandle view, const char* platform);      // [ui-thread]
tresult BridgePlugViewAttach(ViewHandle view, void* parent, const char* platform);  // [ui-thread]
tresult BridgePlugViewRemove(ViewHandle view);                                      // [ui-thread]
tresult BridgePlugViewGetSize(ViewHandle view, vst3::ViewRect* rect);               // [ui-thread]
tresult BridgePlugViewResize(ViewHandle view, vst3::ViewRect* rect);                // [ui-thread]
tresult BridgePlugViewCanResize(ViewHandle view);                                   // [ui-thread]
tresult BridgePlugViewConstrainSize(ViewHandle view, vst3::ViewRect* rect);         // [ui-thread]
tresult BridgePlugViewWheel(ViewHandle view, float distance);                       // [ui-thread]
tresult BridgePlugViewKey(ViewHandle view, vst3::char16 key, std::int16_t keyCode,
                          std::int16_t modifiers, bool down);      // [ui-thread]
tresult BridgePlugViewFocus(ViewHandle view, std::uint8_t state);  // [ui-thread]
tresult BridgePlugViewScale(ViewHandle view, float factor);        // [ui-thread]
// Runs the timer callback named by `callback`.
void BridgePlugViewTimerTick(std::uint64_t callback);  // [ui-thread]

}  // namespace zarnek::bridge
