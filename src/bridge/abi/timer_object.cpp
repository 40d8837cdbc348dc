#include "bridge/abi/timer_object.h"

#include <cstdlib>
#include <new>

#include "bridge/abi/view_object.h"
#include "bridge/dispatch/dispatch_view.h"
#include "bridge/dispatch/host_callbacks.h"
#include "vst3/base_interfaces.h"
#include "vst3/view_interfaces.h"

namespace zarnek::bridge {
namespace {

using namespace vst3;

TimerHandlerObject* asTimer(void* self) { return reinterpret_cast<TimerHandlerObject*>(self); }

uint32 dropReference(TimerHandlerObject* timer) {
  uint32 count = timer->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    timer->~TimerHandlerObject();
    std::free(timer);
  }
  return count;
}

tresult timer_query(void* self, const char8* iid, void** obj) {  // [any-thread]
  if (iid == nullptr || obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (!SameTUID(iid, IID_FUnknown) && !SameTUID(iid, IID_ITimerHandler)) return kNoInterface;
  asTimer(self)->refCount.fetch_add(1, std::memory_order_relaxed);
  *obj = self;
  return kResultOk;
}

uint32 timer_add_ref(void* self) {  // [any-thread]
  return asTimer(self)->refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 timer_release(void* self) { return dropReference(asTimer(self)); }  // [any-thread]

void timer_tick(void* self) {  // [ui-thread]
  TimerHandlerObject* timer = asTimer(self);
  std::uint64_t callback = timer->tickHandle.load(std::memory_order_acquire);
  if (callback == 0) return;
  timer->refCount.fetch_add(1, std::memory_order_relaxed);
  BridgePlugViewTimerTick(callback);
  dropReference(timer);
}

const ITimerHandlerVtbl timer_vtable = {timer_query, timer_add_ref, timer_release, timer_tick};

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

extern "C" {

TimerHandlerObject* startPlugViewTimer(PlugViewObject* view, std::uint64_t callback,
                                       std::uint64_t milliseconds) {
  IRunLoop* runLoop = queryRunLoop(view->frame);
  if (runLoop == nullptr) return nullptr;
  void* memory = std::calloc(1, sizeof(TimerHandlerObject));
  if (memory == nullptr) {
    funknown_release(runLoop);
    return nullptr;
  }
  auto* timer = new (memory) TimerHandlerObject{&timer_vtable, runLoop, {1}, {callback}};
  tresult registered = kResultFalse;
  if (runLoop->lpVtbl != nullptr && runLoop->lpVtbl->registerTimer != nullptr) {
    registered = runLoop->lpVtbl->registerTimer(runLoop, reinterpret_cast<ITimerHandler*>(timer),
                                                milliseconds);
  }
  if (registered == kResultOk) return timer;
  timer->tickHandle.store(0, std::memory_order_release);
  timer->runLoop = nullptr;
  dropReference(timer);
  funknown_release(runLoop);
  return nullptr;
}

void stopPlugViewTimer(TimerHandlerObject* timer) {
  timer->tickHandle.store(0, std::memory_order_release);
  IRunLoop* runLoop = timer->runLoop;
  timer->runLoop = nullptr;
  if (runLoop->lpVtbl != nullptr && runLoop->lpVtbl->unregisterTimer != nullptr) {
    runLoop->lpVtbl->unregisterTimer(runLoop, reinterpret_cast<ITimerHandler*>(timer));
  }
  funknown_release(runLoop);
  dropReference(timer);
}

}  // extern "C"

}  // namespace zarnek::bridge
