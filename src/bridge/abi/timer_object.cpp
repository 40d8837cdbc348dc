/*
 * Drives an editor's timer from the host's run loop through a small reference-counted C object.
 * Starting asks the view's frame for a run loop, stores the callback handle and registers the
 * object; a tick then loads that handle and passes it to the bridge. Stopping zeroes the handle
 * before unregistering. A successful start needs exactly one stop, which gives back both the run
 * loop and the timer's own reference.
 */
#include "bridge/abi/timer_object.h"

#include "bridge/abi/view_object.h"
#include "bridge/dispatch/dispatch_view.h"
#include "bridge/support/host_calls.h"
#include "vst3/base_interfaces.h"
#include "vst3/ref_counted.h"
#include "vst3/view_interfaces.h"

namespace zarnek::bridge {
namespace {

using namespace vst3;

TimerHandlerObject* asTimer(void* self) { return reinterpret_cast<TimerHandlerObject*>(self); }

uint32 dropReference(TimerHandlerObject* timer) { return ReleaseCObject(timer); }

tresult timer_query(void* self, const char8* iid, void** obj) {  // [any-thread]
  return QueryInterface(asTimer(self)->refCount, iid, obj,
                        {{&IID_FUnknown, self}, {&IID_ITimerHandler, self}});
}

uint32 timer_add_ref(void* self) { return asTimer(self)->refCount.AddRef(); }  // [any-thread]

uint32 timer_release(void* self) { return dropReference(asTimer(self)); }  // [any-thread]

void timer_tick(void* self) {  // [ui-thread]
  TimerHandlerObject* timer = asTimer(self);
  std::uint64_t callback = timer->tickHandle.load(std::memory_order_acquire);
  if (callback == 0) return;
  // The callback may stop this very timer, which drops the owner's reference. From a count of 1,
  // this raises it to 2, the stop lowers it to 1, and the object lives until the release below.
  timer->refCount.AddRef();
  BridgePlugViewTimerTick(callback);
  dropReference(timer);
}

const ITimerHandlerVtbl kTimerVtbl = {timer_query, timer_add_ref, timer_release, timer_tick};

IRunLoop* queryRunLoop(IPlugFrame* frame) {
  if (frame == nullptr || frame->lpVtbl == nullptr || frame->lpVtbl->queryInterface == nullptr) {
    return nullptr;
  }
  void* obtained = nullptr;
  if (frame->lpVtbl->queryInterface(frame, AsChar8(IID_IRunLoop), &obtained) != kResultOk) {
    return nullptr;
  }
  return static_cast<IRunLoop*>(obtained);
}

}  // namespace

TimerHandlerObject* StartPlugViewTimer(PlugViewObject* view, std::uint64_t callback,
                                       std::uint64_t milliseconds) {
  IRunLoop* runLoop = queryRunLoop(view->frame);
  if (runLoop == nullptr) return nullptr;
  auto* timer = NewCObject<TimerHandlerObject>();
  if (timer == nullptr) {
    FUnknownRelease(runLoop);
    return nullptr;
  }
  timer->lpVtbl = &kTimerVtbl;
  timer->runLoop = runLoop;
  // Set before registration, so a tick arriving from inside registerTimer already finds its
  // callback.
  timer->tickHandle.store(callback, std::memory_order_relaxed);
  tresult registered = kResultFalse;
  if (runLoop->lpVtbl != nullptr && runLoop->lpVtbl->registerTimer != nullptr) {
    registered = runLoop->lpVtbl->registerTimer(runLoop, reinterpret_cast<ITimerHandler*>(timer),
                                                milliseconds);
  }
  if (registered == kResultOk) return timer;
  // A run loop that refused may still hold the object, so its handle is zeroed before our
  // reference goes.
  timer->tickHandle.store(0, std::memory_order_release);
  timer->runLoop = nullptr;
  dropReference(timer);
  FUnknownRelease(runLoop);
  return nullptr;
}

void StopPlugViewTimer(TimerHandlerObject* timer) {
  timer->tickHandle.store(0, std::memory_order_release);
  IRunLoop* runLoop = timer->runLoop;
  timer->runLoop = nullptr;
  if (runLoop->lpVtbl != nullptr && runLoop->lpVtbl->unregisterTimer != nullptr) {
    // Our reference is dropped only after this call, so the pointer passed here is still valid.
    runLoop->lpVtbl->unregisterTimer(runLoop, reinterpret_cast<ITimerHandler*>(timer));
  }
  FUnknownRelease(runLoop);
  dropReference(timer);
}

}  // namespace zarnek::bridge
