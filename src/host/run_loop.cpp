/*
 * Keeps a list of timer handlers behind the IRunLoop table, with one reference per entry:
 * registerTimer takes it, and unregisterTimer or Clear gives it back. The stored period is only
 * recorded, as FireAll ticks every entry whatever its interval.
 */
#include "host/run_loop.h"

#include <algorithm>

#include "vst3/view_interfaces.h"

namespace zarnek::host {

const vst3::IRunLoopVtbl RunLoop::kTable = {
    queryInterface,         ThisFace::AddRef, ThisFace::Release, registerEventHandler,
    unregisterEventHandler, registerTimer,    unregisterTimer,
};

RunLoop::RunLoop() : face_{{&kTable}, this} {}

void RunLoop::FireAll() {
  // A tick may register or unregister timers; each one fired is held for its tick.
  std::vector<Timer> snapshot = timers_;
  // All references are taken before the first tick. If A's tick unregisters B, B is still in the
  // snapshot and is ticked once more before its last reference goes.
  for (const Timer& t : snapshot) t.handler->lpVtbl->addRef(t.handler);
  for (const Timer& t : snapshot) {
    t.handler->lpVtbl->onTimer(t.handler);
    t.handler->lpVtbl->release(t.handler);
  }
}

void RunLoop::Clear() {
  // The list is emptied before any release, so a handler that calls back into the loop while being
  // released finds no stale entries.
  std::vector<Timer> dropped = std::move(timers_);
  timers_.clear();
  for (const Timer& t : dropped) t.handler->lpVtbl->release(t.handler);
}

vst3::tresult RunLoop::queryInterface(void* self, const vst3::char8* iid, void** obj) {
  return QueryOne(ThisFace::Of(self), self, iid, obj, vst3::IID_IRunLoop);
}

vst3::tresult RunLoop::registerEventHandler(void*, vst3::IEventHandler*, vst3::int32) {
  return vst3::kNotImplemented;
}

vst3::tresult RunLoop::unregisterEventHandler(void*, vst3::IEventHandler*) {
  return vst3::kNotImplemented;
}

vst3::tresult RunLoop::registerTimer(void* self, vst3::ITimerHandler* handler,
                                     vst3::uint64 milliseconds) {
  RunLoop& loop = ThisFace::Of(self);
  if (handler == nullptr || milliseconds == 0) return vst3::kInvalidArgument;
  if (loop.refuse_) return vst3::kResultFalse;
  handler->lpVtbl->addRef(handler);
  loop.timers_.push_back({handler, milliseconds});
  return vst3::kResultOk;
}

vst3::tresult RunLoop::unregisterTimer(void* self, vst3::ITimerHandler* handler) {
  RunLoop& loop = ThisFace::Of(self);
  // Removes the first match only; a handler registered twice needs two calls.
  auto it = std::find_if(loop.timers_.begin(), loop.timers_.end(),
                         [&](const Timer& t) { return t.handler == handler; });
  if (it == loop.timers_.end()) return vst3::kResultFalse;
  loop.timers_.erase(it);
  ++loop.unregistered_;
  handler->lpVtbl->release(handler);
  return vst3::kResultOk;
}

}  // namespace zarnek::host
