// The host's run loop (IRunLoop, the Linux user-interface loop a plug frame
// offers): it records the timers a plug-in registers and fires them when the
// host's own loop (or a test) says so. Event handlers are not served.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host_object.h"
#include "vst3/view_interfaces.h"

namespace zarnek::host {

class RunLoop final : public HostObject {
 public:
  RunLoop();

  vst3::IRunLoop* Get() { return &face_.iface; }

  struct Timer {
    vst3::ITimerHandler* handler;  // one reference held while registered
    std::uint64_t milliseconds;
  };
  // The registered timers, in registration order.
  const std::vector<Timer>& Timers() const { return timers_; }
  int Unregistered() const { return unregistered_; }
  // From now on registerTimer answers kResultFalse.
  void RefuseTimers() { refuse_ = true; }
  // Calls onTimer of every timer registered at the time of the call once.
  void FireAll();
  // Drops every timer still registered (a host closing its window).
  void Clear();

 private:
  using ThisFace = Face<vst3::IRunLoop, RunLoop>;

  ~RunLoop() override { Clear(); }

  static vst3::tresult queryInterface(void* self, const vst3::char8* iid, void** obj);
  static vst3::tresult registerEventHandler(void*, vst3::IEventHandler*, vst3::int32);
  static vst3::tresult unregisterEventHandler(void*, vst3::IEventHandler*);
  static vst3::tresult registerTimer(void* self, vst3::ITimerHandler* handler,
                                     vst3::uint64 milliseconds);
  static vst3::tresult unregisterTimer(void* self, vst3::ITimerHandler* handler);
  static const vst3::IRunLoopVtbl kTable;

  ThisFace face_;
  std::vector<Timer> timers_;
  int unregistered_ = 0;
  bool refuse_ = false;
};

}  // namespace zarnek::host
