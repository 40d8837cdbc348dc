// EditorContext.StartTimer: the host's run loop when the frame offers one,
// else the system's main run loop.
#include <limits>

#include "bridge/abi/timer_object.h"
#include "bridge/editor/editor_view_bridge.h"
#include "bridge/editor/uitimer/uitimer.h"
#include "vst3/types.h"

namespace zarnek::bridge {

namespace {

// Starts and stops the timers of an editor view. StartTimer wraps the editor's callback in
// heldTick and passes it to StartViewTimer, which tries the host's timer first and falls back to
// uitimer. Each running timer sits in the view's timer set, so either its own stop function or
// StopTimers can end it.
constexpr std::int64_t kNanosPerMilli = 1000000;

// The editor's callback, run only while its view and instance live, and
// under a hold on both for the length of the call.
std::function<void()> heldTick(const std::shared_ptr<ViewState>& state,
                               std::function<void()> callback) {
  // The weak pointer keeps a pending timer from prolonging the view's life; a tick that comes too
  // late returns quietly.
  return [weak = std::weak_ptr<ViewState>(state), callback = std::move(callback)] {
    std::shared_ptr<ViewState> live = weak.lock();
    if (live == nullptr) return;
    ViewHold hold = HoldState(*live);
    if (!hold) return;
    callback();
  };
}

// The interval in whole milliseconds, rounded up (1 ns gives 1 ms); positive
// intervals only.
std::uint64_t timerMilliseconds(std::int64_t nanoseconds) {
  // Subtracting before dividing rounds up without overflow near the 64-bit limit: 1000000 ns gives
  // 1 and 1000001 ns gives 2.
  return static_cast<std::uint64_t>((nanoseconds - 1) / kNanosPerMilli) + 1;
}

}  // namespace

base::Result<plugin::StopTimer> StartTimer(const std::shared_ptr<ViewState>& state,
                                           std::int64_t nanoseconds,
                                           std::function<void()> callback) {
  if (!callback || nanoseconds <= 0) return vst3::ErrInvalidArgument;
  return StartViewTimer(state, nanoseconds, heldTick(state, std::move(callback)));
}

base::Result<plugin::StopTimer> StartViewTimer(const std::shared_ptr<ViewState>& state,
                                               std::int64_t nanoseconds,
                                               std::function<void()> tick) {
  if (!tick || nanoseconds <= 0) return vst3::ErrInvalidArgument;
  // Attaching is allowed so the editor can start timers from its Attach. Once Remove has begun, a
  // new timer would miss the StopTimers call that ends the others.
  if (state->native == nullptr || (state->attachment != EditorAttachment::Attaching &&
                                   state->attachment != EditorAttachment::Attached)) {
    return vst3::ErrNotImplemented;
  }
  std::uint64_t milliseconds = timerMilliseconds(nanoseconds);

  auto timer = std::make_shared<EditorTimer>();
  // Stores a copy of tick, since the fallback below still needs the original.
  std::uint64_t handle = TimerCallbacks().Insert(std::make_shared<std::function<void()>>(tick));
  if (TimerHandlerObject* hostTimer = StartPlugViewTimer(state->native, handle, milliseconds)) {
    // The host timer stops before its handle is erased, because a tick for an unknown handle
    // throws.
    timer->stop = [hostTimer, handle] {
      StopPlugViewTimer(hostTimer);
      TimerCallbacks().Erase(handle);
    };
  } else {
    TimerCallbacks().Erase(handle);
    constexpr auto kMaxMillis = std::numeric_limits<std::int64_t>::max() / kNanosPerMilli;
    // Rounding up can pass the limit: the largest nanosecond count gives 9223372036855 ms, one
    // above kMaxMillis, so the interval is capped instead of overflowing.
    std::int64_t interval = milliseconds <= static_cast<std::uint64_t>(kMaxMillis)
                                ? static_cast<std::int64_t>(milliseconds) * kNanosPerMilli
                                : std::numeric_limits<std::int64_t>::max();
    base::Result<uitimer::StopFunc> started = uitimer::Start(interval, std::move(tick));
    if (!started.Ok()) return vst3::ErrNotImplemented;
    timer->stop = std::move(started.value);
  }
  state->timers.insert(timer);
  return plugin::StopTimer([state, timer] {
    // Erasing first makes stopping happen once: a second call, or one after StopTimers emptied the
    // set, finds nothing and returns.
    if (state->timers.erase(timer) == 0) return;
    timer->stop();
  });
}

}  // namespace zarnek::bridge
