// The host side of an editor view, on our own interface declarations: a plug
// frame that answers resizeView as a host does (it resizes and calls the
// view's onSize), optionally offering a run loop that records the timers
// registered with it and lets a test fire them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "vst3/interfaces.h"

namespace sondrel::testhost {

class FakeRunLoop {
 public:
  FakeRunLoop() = default;
  FakeRunLoop(const FakeRunLoop&) = delete;
  FakeRunLoop& operator=(const FakeRunLoop&) = delete;

  struct Timer {
    vst3::ITimerHandler* handler;
    std::uint64_t milliseconds;
  };

  vst3::IRunLoop* get() { return reinterpret_cast<vst3::IRunLoop*>(&iface_); }
  std::uint32_t refs() const { return refs_.load(); }
  // The timers registered and not yet unregistered, in registration order.
  const std::vector<Timer>& timers() const { return timers_; }
  int unregistered() const { return unregistered_; }
  // registerTimer answers kResultFalse from now on.
  void refuseTimers() { refuse_ = true; }
  // Calls onTimer of every registered timer once.
  void fireAll();

 private:
  friend class FakePlugFrame;
  struct Iface {
    const vst3::IRunLoopVtbl* lpVtbl;
    FakeRunLoop* self;
  };
  static FakeRunLoop* of(vst3::IRunLoop* iface) { return reinterpret_cast<Iface*>(iface)->self; }
  static vst3::tresult queryInterface(vst3::IRunLoop* self, const vst3::char8* iid, void** obj);
  static vst3::uint32 addRef(vst3::IRunLoop* self);
  static vst3::uint32 release(vst3::IRunLoop* self);
  static vst3::tresult registerEventHandler(vst3::IRunLoop*, vst3::IEventHandler*, vst3::int32);
  static vst3::tresult unregisterEventHandler(vst3::IRunLoop*, vst3::IEventHandler*);
  static vst3::tresult registerTimer(vst3::IRunLoop* self, vst3::ITimerHandler* handler,
                                     vst3::uint64 milliseconds);
  static vst3::tresult unregisterTimer(vst3::IRunLoop* self, vst3::ITimerHandler* handler);
  static const vst3::IRunLoopVtbl kTable;

  Iface iface_{&kTable, this};
  std::atomic<std::uint32_t> refs_{1};
  std::vector<Timer> timers_;
  int unregistered_ = 0;
  bool refuse_ = false;
};

class FakePlugFrame {
 public:
  // `runLoop` may be null: the frame then offers no IRunLoop.
  explicit FakePlugFrame(FakeRunLoop* runLoop = nullptr) : runLoop_(runLoop) {}
  FakePlugFrame(const FakePlugFrame&) = delete;
  FakePlugFrame& operator=(const FakePlugFrame&) = delete;

  vst3::IPlugFrame* get() { return reinterpret_cast<vst3::IPlugFrame*>(&iface_); }
  std::uint32_t refs() const { return refs_.load(); }
  // The rectangles asked for, in order.
  const std::vector<vst3::ViewRect>& requests() const { return requests_; }
  // resizeView answers `answer`; a host that agrees resizes the view first.
  void answerResize(vst3::tresult answer) { answer_ = answer; }
  // Runs inside resizeView, before the answer (for example to drop the view).
  void duringResize(std::function<void(vst3::IPlugView*)> hook) { hook_ = std::move(hook); }

 private:
  struct Iface {
    const vst3::IPlugFrameVtbl* lpVtbl;
    FakePlugFrame* self;
  };
  static FakePlugFrame* of(vst3::IPlugFrame* iface) {
    return reinterpret_cast<Iface*>(iface)->self;
  }
  static vst3::tresult queryInterface(vst3::IPlugFrame* self, const vst3::char8* iid, void** obj);
  static vst3::uint32 addRef(vst3::IPlugFrame* self);
  static vst3::uint32 release(vst3::IPlugFrame* self);
  static vst3::tresult resizeView(vst3::IPlugFrame* self, vst3::IPlugView* view,
                                  vst3::ViewRect* rect);
  static const vst3::IPlugFrameVtbl kTable;

  Iface iface_{&kTable, this};
  std::atomic<std::uint32_t> refs_{1};
  FakeRunLoop* runLoop_;
  std::vector<vst3::ViewRect> requests_;
  vst3::tresult answer_ = vst3::kResultOk;
  std::function<void(vst3::IPlugView*)> hook_;
};

}  // namespace sondrel::testhost
