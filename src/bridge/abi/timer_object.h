// The C-ABI timer handler registered with a host's run loop (ITimerHandler).
// It names the editor's callback by handle; stopping sets the handle to 0,
// so a tick the host delivers late, or through a reference it still holds,
// does nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vst3/ref_counted.h"
#include "vst3/view_interfaces.h"

namespace zarnek::bridge {

struct PlugViewObject;

struct TimerHandlerObject {
  const vst3::ITimerHandlerVtbl* lpVtbl;
  vst3::IRunLoop* runLoop;  // the reference obtained by the query; null once stopped
  vst3::RefCount refCount;
  std::atomic<std::uint64_t> tickHandle;
};

static_assert(offsetof(TimerHandlerObject, lpVtbl) == 0);
static_assert(offsetof(TimerHandlerObject, runLoop) == 8);
static_assert(offsetof(TimerHandlerObject, refCount) == 16);
static_assert(offsetof(TimerHandlerObject, tickHandle) == 24);
static_assert(sizeof(TimerHandlerObject) == 32);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// Registers a timer of `milliseconds` with the run loop of the view's frame;
// null when the frame offers no run loop or the run loop refuses.
TimerHandlerObject* StartPlugViewTimer(PlugViewObject* view, std::uint64_t callback,
                                       std::uint64_t milliseconds);  // [ui-thread]
// Unregisters the timer and drops our reference.
void StopPlugViewTimer(TimerHandlerObject* timer);  // [ui-thread]

}  // namespace zarnek::bridge
