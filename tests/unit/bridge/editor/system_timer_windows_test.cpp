// Editor timers on Windows, where hosts offer no run loop: they tick on the
// starting thread's message loop, from a message-only window of the module's
// own that lives exactly as long as the thread has timers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <thread>

#include "bridge/editor/uitimer/uitimer.h"
#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "timer_fixture.h"
#include "vst3/types.h"

namespace zarnek::editortest {
namespace {

// The windows whose WM_TIMER the test's message loop dispatched.
struct Dispatched {
  std::set<HWND> timerWindows;
};

// Runs the thread's message loop as a host does until `done` holds, for two
// seconds at most; answers `done` then.
bool pumpUntil(const std::function<bool()>& done, Dispatched* seen = nullptr) {
  const ULONGLONG deadline = GetTickCount64() + 2000;
  while (!done() && GetTickCount64() < deadline) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER && seen != nullptr) seen->timerWindows.insert(msg.hwnd);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return done();
}

// Runs the message loop for a tenth of a second.
void pumpAWhile() {
  const ULONGLONG end = GetTickCount64() + 100;
  pumpUntil([&] { return GetTickCount64() >= end; });
}

// The module's start-up makes the timer table; this program has none.
uitimer::StopFunc startOrFail(std::int64_t nanoseconds, std::function<void()> callback) {
  uitimer::CreateTimerTable();
  base::Result<uitimer::StopFunc> started = uitimer::Start(nanoseconds, std::move(callback));
  EXPECT_TRUE(started.Ok()) << started.error.Message();
  return started.Ok() ? std::move(started.value) : uitimer::StopFunc([] {});
}

TEST_F(TimerTest, WithoutAHostRunLoopTimersTickOnTheThreadsMessageLoop) {
  struct Case {
    const char* name;
    bool offerRunLoop;
  };
  uitimer::CreateTimerTable();
  for (Case c : {Case{"no run loop", false}, Case{"run loop refuses", true}}) {
    host::Ref<host::RunLoop> loop;
    host::Ref<host::PlugFrame> frame(c.offerRunLoop ? &*loop : nullptr);
    loop->RefuseTimers();
    HostInstance probe(Classes().probe);
    View v{probe.CreateView()};
    v.SetFrame(frame->Get());
    ASSERT_EQ(v.Attached(kParent), vst3::kResultOk);
    int ticks = 0;
    DWORD tickThread = 0;
    base::Result<plugin::StopTimer> timer = probeLog.context->StartTimer(kMs, [&] {
      ++ticks;
      tickThread = GetCurrentThreadId();
    });
    ASSERT_TRUE(timer.Ok()) << c.name;
    EXPECT_TRUE(loop->Timers().empty()) << c.name;
    int later = 0;
    ASSERT_TRUE(probeLog.context->StartTimer(3 * kMs / 2, [&] { ++later; }).Ok()) << c.name;

    Dispatched seen;
    ASSERT_TRUE(pumpUntil([&] { return ticks >= 2 && later >= 2; }, &seen)) << c.name;
    EXPECT_EQ(tickThread, GetCurrentThreadId()) << c.name;
    ASSERT_EQ(seen.timerWindows.size(), 1u) << c.name << ": one window for the thread's timers";
    HWND window = *seen.timerWindows.begin();
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId()) << c.name;
    EXPECT_FALSE(IsWindowVisible(window)) << c.name;

    timer.value();
    const int stoppedAt = ticks;
    const int laterAt = later;
    ASSERT_TRUE(pumpUntil([&] { return later >= laterAt + 2; })) << c.name;
    EXPECT_EQ(ticks, stoppedAt) << c.name << ": no tick after the stop";
    timer.value();
    EXPECT_TRUE(IsWindow(window)) << c.name << ": the other timer still runs";

    EXPECT_EQ(v.Removed(), vst3::kResultOk);
    EXPECT_FALSE(IsWindow(window)) << c.name << ": removed stopped the last timer";
    const int removedAt = later;
    pumpAWhile();
    EXPECT_EQ(later, removedAt) << c.name << ": no tick after removed";
    v.Release();
  }
}

// An interval's whole milliseconds are cut to what SetTimer takes: one past
// 2^32 ms must not wrap around to a short one.
TEST(SystemTimer, WindowsIntervalsBeyondTheSystemsRangeNeverWrapAround) {
  int shortTicks = 0;
  int longTicks = 0;
  uitimer::StopFunc fast = startOrFail(kMs, [&] { ++shortTicks; });
  uitimer::StopFunc slow = startOrFail((std::int64_t{1} << 32) * kMs, [&] { ++longTicks; });
  uitimer::StopFunc slowest = startOrFail(INT64_MAX, [&] { ++longTicks; });
  EXPECT_TRUE(pumpUntil([&] { return shortTicks >= 5; }));
  EXPECT_EQ(longTicks, 0);
  fast();
  slow();
  slowest();
}

// A tick may stop its own timer, the thread's last, which destroys the
// window whose message it is handling, and start a new one at once.
TEST(SystemTimer, WindowsATickMayStopItsOwnTimerAndStartAnother) {
  int first = 0;
  int second = 0;
  uitimer::StopFunc stopFirst;
  uitimer::StopFunc stopSecond;
  stopFirst = startOrFail(kMs, [&] {
    ++first;
    stopFirst();
    stopSecond = startOrFail(kMs, [&] { ++second; });
  });
  Dispatched seen;
  EXPECT_TRUE(pumpUntil([&] { return second >= 2; }, &seen));
  EXPECT_EQ(first, 1);
  ASSERT_EQ(seen.timerWindows.size(), 2u) << "the second timer has a new window";
  stopSecond();
  for (HWND window : seen.timerWindows) EXPECT_FALSE(IsWindow(window));
}

// A stop on another thread ends the ticks at once and leaves the timer and
// its window to the thread that owns them, which ends them in its loop.
TEST(SystemTimer, WindowsAStopFromAnotherThreadEndsTheTimerOnItsOwnThread) {
  int ticks = 0;
  uitimer::StopFunc stop = startOrFail(kMs, [&] { ++ticks; });
  Dispatched seen;
  ASSERT_TRUE(pumpUntil([&] { return ticks >= 1; }, &seen));
  HWND window = *seen.timerWindows.begin();
  std::thread([&] { stop(); }).join();
  const int stoppedAt = ticks;
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
  EXPECT_EQ(ticks, stoppedAt);
  stop();
}

}  // namespace
}  // namespace zarnek::editortest
