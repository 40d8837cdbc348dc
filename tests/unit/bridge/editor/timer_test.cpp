// Editor timers: the host's run loop through the frame, the system path's
// timer table, and when a timer may start and how it ends. The system path of
// each platform has a file of its own (system_timer_<platform>_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "bridge/editor/uitimer/timer_table.h"
#include "bridge/editor/uitimer/uitimer.h"
#include "capture_stderr.h"
#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "timer_fixture.h"
#include "vst3/base_interfaces.h"
#include "vst3/view_interfaces.h"

namespace zarnek::editortest {
namespace {

using test_support::CapturedStderr;

// A partial millisecond counts as a whole one: 1,000,001 ns gives 2 and 1,500,000 ns gives 2,
// while exactly 1,000,000 stays 1. INT64_MAX gives 9,223,372,036,855, which rules out rounding by
// adding 999,999 before the division, since that sum would overflow.
TEST_F(TimerTest, IntervalsRoundUpToWholeMilliseconds) {
  Attach();
  struct Case {
    std::int64_t nanoseconds;
    std::uint64_t milliseconds;
  };
  for (Case c : {Case{1, 1}, Case{kMs, 1}, Case{kMs + 1, 2}, Case{3 * kMs / 2, 2},
                 Case{16 * kMs, 16}, Case{INT64_MAX, INT64_MAX / kMs + 1}}) {
    ASSERT_TRUE(Start(c.nanoseconds, [] {}).Ok()) << c.nanoseconds;
    // Timers from earlier rounds keep running, so the newest one is the last in the list.
    EXPECT_EQ(runLoop_->Timers().back().milliseconds, c.milliseconds) << c.nanoseconds;
  }
}

TEST_F(TimerTest, TicksReachTheCallbackUntilTheStopFunctionRuns) {
  Attach();
  int ticks = 0;
  base::Result<plugin::StopTimer> timer = Start(10 * kMs, [&] { ++ticks; });
  ASSERT_TRUE(timer.Ok());
  ASSERT_EQ(runLoop_->Timers().size(), 1u);
  vst3::ITimerHandler* handler = runLoop_->Timers()[0].handler;
  // The host keeps a reference of its own past the stop.
  handler->lpVtbl->addRef(handler);
  runLoop_->FireAll();
  runLoop_->FireAll();
  EXPECT_EQ(ticks, 2);

  // The stop function must unregister at once and stay callable: the second call below leaves the
  // count at 1.
  timer.value();
  EXPECT_EQ(runLoop_->Unregistered(), 1);
  EXPECT_TRUE(runLoop_->Timers().empty());
  timer.value();
  EXPECT_EQ(runLoop_->Unregistered(), 1) << "a second stop does nothing";
  handler->lpVtbl->onTimer(handler);
  EXPECT_EQ(ticks, 2) << "a late tick after the stop does nothing";
  // Zero means the test held the last reference: the run loop and the timer itself had already let
  // go of the handler.
  EXPECT_EQ(handler->lpVtbl->release(handler), 0u);
  // The two references are the fixture's own runLoop_ and the frame's; a third would mean the
  // stopped timer still kept the run loop.
  EXPECT_EQ(runLoop_->RefCount(), 2u) << "only the frame holds the run loop after the stop";
}

TEST_F(TimerTest, TheHandlerAnswersItsOwnInterfacesOnly) {
  Attach();
  ASSERT_TRUE(Start(kMs, [] {}).Ok());
  vst3::ITimerHandler* handler = runLoop_->Timers()[0].handler;
  void* obtained = nullptr;
  EXPECT_EQ(
      handler->lpVtbl->queryInterface(handler, vst3::AsChar8(vst3::IID_ITimerHandler), &obtained),
      vst3::kResultOk);
  EXPECT_EQ(obtained, handler);
  EXPECT_EQ(handler->lpVtbl->queryInterface(handler, vst3::AsChar8(vst3::IID_FUnknown), &obtained),
            vst3::kResultOk);
  // obtained still holds the handler from the query before, so the null check below proves that a
  // refused query overwrites the pointer.
  EXPECT_EQ(handler->lpVtbl->queryInterface(handler, vst3::AsChar8(vst3::IID_IPlugView), &obtained),
            vst3::kNoInterface);
  EXPECT_EQ(obtained, nullptr);
  EXPECT_EQ(handler->lpVtbl->queryInterface(handler, nullptr, &obtained), vst3::kInvalidArgument);
  // Two successful queries added a reference each to the two already held, making four. This
  // release leaves three and the next one two, so the handler outlives the test's use of it.
  EXPECT_EQ(handler->lpVtbl->release(handler), 3u);
  handler->lpVtbl->release(handler);
}

TEST_F(TimerTest, StartsOnlyWhileAttachingOrAttached) {
  instance_.emplace(Classes().probe);
  view_.p = instance_->CreateView();
  view_.SetFrame(frame_->Get());
  EXPECT_TRUE(base::Is(Start(kMs, [] {}).error, vst3::ErrNotImplemented)) << "before attached";

  base::Result<plugin::StopTimer> duringAttach;
  // Runs inside attached, before it has returned, so a start must already be accepted at that
  // point. The stop function is kept to be called again after removed.
  probeScript.duringAttach = [&](EditorContext& context) {
    duringAttach = context.StartTimer(kMs, [] {});
  };
  ASSERT_EQ(view_.Attached(kParent), vst3::kResultOk);
  EXPECT_TRUE(duringAttach.Ok());
  EXPECT_EQ(runLoop_->Timers().size(), 1u);
  EXPECT_TRUE(base::Is(Start(0, [] {}).error, vst3::ErrInvalidArgument));
  EXPECT_TRUE(base::Is(Start(-1, [] {}).error, vst3::ErrInvalidArgument));
  EXPECT_TRUE(base::Is(Start(kMs, nullptr).error, vst3::ErrInvalidArgument));

  EXPECT_EQ(view_.Removed(), vst3::kResultOk);
  // A count of 1 covers the timer started during attached; the three refused starts above added
  // nothing to stop.
  EXPECT_EQ(runLoop_->Unregistered(), 1) << "removed stops the timers";
  EXPECT_TRUE(base::Is(Start(kMs, [] {}).error, vst3::ErrNotImplemented)) << "after removed";
  duringAttach.value();
  EXPECT_EQ(runLoop_->Unregistered(), 1) << "a stop after removed does nothing";

  view_.Release();
  view_.p = nullptr;
  // The editor's context is still called after the view is gone, and has to answer with an error
  // instead of reaching for the view.
  EXPECT_TRUE(base::Is(Start(kMs, [] {}).error, vst3::ErrNotImplemented)) << "after release";
}

TEST_F(TimerTest, AFailedAttachStopsTheTimersItsEditorStarted) {
  probeScript.attachFails = true;
  probeScript.duringAttach = [](EditorContext& context) {
    EXPECT_TRUE(context.StartTimer(kMs, [] {}).Ok());
  };
  instance_.emplace(Classes().probe);
  view_.p = instance_->CreateView();
  view_.SetFrame(frame_->Get());
  EXPECT_EQ(view_.Attached(kParent), vst3::kResultFalse);
  EXPECT_TRUE(runLoop_->Timers().empty());
  // The empty list alone would also hold if no timer had ever been registered; the count shows
  // that one was, and was stopped.
  EXPECT_EQ(runLoop_->Unregistered(), 1);
}

TEST_F(TimerTest, TheFinalReleaseOfAnAttachedViewRemovesItAndStopsItsTimers) {
  Attach();
  ASSERT_TRUE(Start(kMs, [] {}).Ok());
  ASSERT_TRUE(Start(2 * kMs, [] {}).Ok());
  // No removed call comes first: the last release has to do that work itself, stop both timers and
  // drop the frame, leaving only the fixture's reference to it.
  view_.Release();
  view_.p = nullptr;
  EXPECT_EQ(probeLog.removes, 1);
  EXPECT_EQ(runLoop_->Unregistered(), 2);
  EXPECT_EQ(frame_->RefCount(), 1u);
}

// A host may close the view from inside a tick: the tick's callback and the
// editor stay alive until it returns (AddressSanitizer sees any freed use).
TEST_F(TimerTest, TheHostMayDropTheViewAndInstanceInsideATick) {
  Attach();
  int after = 0;
  vst3::IPlugView* hostView = view_.p;
  ASSERT_TRUE(Start(kMs, [&] {
                // The exchange makes the release happen once, however often the tick runs.
                // Counting up afterwards touches the callback's captures, which must still be
                // alive although the view is gone.
                if (vst3::IPlugView* v = std::exchange(hostView, nullptr)) v->lpVtbl->release(v);
                ++after;
              }).Ok());
  // The callback now owns the view's reference, so TearDown must not release it again.
  view_.p = nullptr;
  // The host's hold on the instance goes first, so the view's release inside the tick ends the
  // editor and the processor as well.
  instance_->Release();
  runLoop_->FireAll();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(probeLog.removes, 1);
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
  EXPECT_EQ(probeLog.processorsDestroyed, 1);
  EXPECT_TRUE(runLoop_->Timers().empty());
}

TEST_F(TimerTest, AFailingCallbackKeepsTickingAndEveryFailureIsLogged) {
  Attach();
  int calls = 0;
  ASSERT_TRUE(Start(kMs, [&] {
                ++calls;
                throw std::runtime_error("meter exploded");
              }).Ok());
  CapturedStderr captured;
  runLoop_->FireAll();
  runLoop_->FireAll();
  std::string text = captured.Take();
  EXPECT_EQ(calls, 2);
  const std::string block = "zarnek: panic in BridgePlugViewTimerTick: meter exploded\n";
  std::size_t first = text.find(block);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find(block, first + block.size()), std::string::npos) << text;
  // Searches on from behind the second block: two failures must give two blocks and no third.
  EXPECT_EQ(text.find(block, text.find(block, first + block.size()) + block.size()),
            std::string::npos)
      << "one block per failure";
}

// The arguments are checked before the platform is asked: on Linux, where a valid start fails too,
// these still get this message.
TEST(SystemTimer, StartRefusesAnEmptyIntervalOrNoCallback) {
  EXPECT_EQ(uitimer::Start(0, [] {}).error.Message(), "uitimer: invalid interval or callback");
  EXPECT_EQ(uitimer::Start(-kMs, [] {}).error.Message(), "uitimer: invalid interval or callback");
  EXPECT_EQ(uitimer::Start(kMs, nullptr).error.Message(), "uitimer: invalid interval or callback");
}

TEST(SystemTimer, AFiringFindsOnlyRegisteredCallbacksAndLogsFailures) {
  // The table must exist before a tick is added to it.
  uitimer::CreateTimerTable();
  int calls = 0;
  std::uint64_t id = uitimer::AddTick([&] {
    ++calls;
    throw std::runtime_error("redraw failed");
  });
  CapturedStderr captured;
  uitimer::RunTick(id);
  uitimer::RunTick(id);
  uitimer::RemoveTick(id);
  // The ID is no longer registered, so this firing finds no callback and calls stays at 2.
  uitimer::RunTick(id);
  std::string text = captured.Take();
  EXPECT_EQ(calls, 2);
  // "YYYY/MM/DD hh:mm:ss uitimer: panic in tick: redraw failed\n", twice.
  const std::string line = "uitimer: panic in tick: redraw failed\n";
  // The stamp takes 20 characters (10 for the date, 8 for the time, a space after each) and the
  // message 38, so two records make 116 and the second starts at 58.
  ASSERT_EQ(text.size(), 2 * (20 + line.size())) << text;
  for (std::size_t at : {std::size_t{0}, 20 + line.size()}) {
    std::string stamp = text.substr(at, 20);
    EXPECT_EQ(stamp[4], '/');
    EXPECT_EQ(stamp[7], '/');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[13], ':');
    EXPECT_EQ(stamp[16], ':');
    EXPECT_EQ(stamp[19], ' ');
    EXPECT_EQ(text.substr(at + 20, line.size()), line);
  }
  // A late firing for a removed timer therefore finds nothing, not some newer timer's callback.
  EXPECT_GT(uitimer::AddTick([] {}), id) << "IDs are never reused";
}

}  // namespace
}  // namespace zarnek::editortest
