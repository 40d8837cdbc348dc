/*
 * Plays the host side of an editor window: a run loop that keeps timers and a plug frame that
 * answers resize requests. Each object exposes a table of static functions, which find their C++
 * object again through of(self). The frame hands out the run loop when asked for that interface,
 * the view registers timers with it, and a test then calls fireAll in place of real time passing.
 * Requests, registrations and reference counts are recorded for tests to examine.
 */
#include "view_host.h"

#include <algorithm>

#include "vst3/iids.h"

namespace sondrel::testhost {

// ---- FakeRunLoop ----

const vst3::IRunLoopVtbl FakeRunLoop::kTable = {
    queryInterface,         addRef,        release,         registerEventHandler,
    unregisterEventHandler, registerTimer, unregisterTimer,
};

void FakeRunLoop::fireAll() {
  // A tick may register or unregister timers: fire a snapshot.
  std::vector<Timer> snapshot = timers_;
  // A timer removed by an earlier tick still fires in this round, and one added during it waits
  // for the next call. The interval is not consulted.
  for (const Timer& t : snapshot) t.handler->lpVtbl->onTimer(t.handler);
}

vst3::tresult FakeRunLoop::queryInterface(vst3::IRunLoop* self, const vst3::char8* iid,
                                          void** obj) {
  if (vst3::SameTUID(iid, vst3::IID_IRunLoop) || vst3::SameTUID(iid, vst3::IID_FUnknown)) {
    // A successful query adds a reference that the caller has to release. A failed one sets the
    // result to null and leaves the count alone.
    addRef(self);
    *obj = self;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 FakeRunLoop::addRef(vst3::IRunLoop* self) { return ++of(self)->refs_; }
// Reaching zero deletes nothing. The count is only there to be checked, and the object lives as
// long as its C++ owner keeps it.
vst3::uint32 FakeRunLoop::release(vst3::IRunLoop* self) { return --of(self)->refs_; }

vst3::tresult FakeRunLoop::registerEventHandler(vst3::IRunLoop*, vst3::IEventHandler*,
                                                vst3::int32) {
  return vst3::kNotImplemented;
}
vst3::tresult FakeRunLoop::unregisterEventHandler(vst3::IRunLoop*, vst3::IEventHandler*) {
  return vst3::kNotImplemented;
}

vst3::tresult FakeRunLoop::registerTimer(vst3::IRunLoop* self, vst3::ITimerHandler* handler,
                                         vst3::uint64 milliseconds) {
  FakeRunLoop* loop = of(self);
  // Refusing comes before addRef, so a refused handler keeps its count and must not be
  // unregistered.
  if (loop->refuse_) return vst3::kResultFalse;
  handler->lpVtbl->addRef(handler);
  loop->timers_.push_back({handler, milliseconds});
  return vst3::kResultOk;
}

vst3::tresult FakeRunLoop::unregisterTimer(vst3::IRunLoop* self, vst3::ITimerHandler* handler) {
  FakeRunLoop* loop = of(self);
  auto it = std::find_if(loop->timers_.begin(), loop->timers_.end(),
                         [&](const Timer& t) { return t.handler == handler; });
  // An unknown handler is neither released nor counted, so a second unregister of the same timer
  // cannot drop a reference twice.
  if (it == loop->timers_.end()) return vst3::kResultFalse;
  // The entry leaves the list before the release, which may destroy the handler. If a handler is
  // registered twice, only its first entry goes.
  loop->timers_.erase(it);
  ++loop->unregistered_;
  handler->lpVtbl->release(handler);
  return vst3::kResultOk;
}

// ---- FakePlugFrame ----

const vst3::IPlugFrameVtbl FakePlugFrame::kTable = {queryInterface, addRef, release, resizeView};

vst3::tresult FakePlugFrame::queryInterface(vst3::IPlugFrame* self, const vst3::char8* iid,
                                            void** obj) {
  FakePlugFrame* frame = of(self);
  if (vst3::SameTUID(iid, vst3::IID_IPlugFrame) || vst3::SameTUID(iid, vst3::IID_FUnknown)) {
    addRef(self);
    *obj = self;
    return vst3::kResultOk;
  }
  // The view finds its run loop through the frame. The reference is taken on the loop, not on the
  // frame, and without a loop the query ends in kNoInterface.
  if (vst3::SameTUID(iid, vst3::IID_IRunLoop) && frame->runLoop_ != nullptr) {
    return FakeRunLoop::queryInterface(frame->runLoop_->get(), iid, obj);
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 FakePlugFrame::addRef(vst3::IPlugFrame* self) { return ++of(self)->refs_; }
vst3::uint32 FakePlugFrame::release(vst3::IPlugFrame* self) { return --of(self)->refs_; }

vst3::tresult FakePlugFrame::resizeView(vst3::IPlugFrame* self, vst3::IPlugView* view,
                                        vst3::ViewRect* rect) {
  FakePlugFrame* frame = of(self);
  // The request is copied before anything else runs, so refused ones are recorded as well.
  frame->requests_.push_back(*rect);
  // On acceptance onSize runs inside resizeView, before the caller gets its answer, so the view
  // has to cope with being re-entered.
  if (frame->answer_ == vst3::kResultOk) view->lpVtbl->onSize(view, rect);
  // The hook runs after either answer, and after onSize when the request was accepted.
  if (frame->hook_) frame->hook_(view);
  return frame->answer_;
}

}  // namespace sondrel::testhost
