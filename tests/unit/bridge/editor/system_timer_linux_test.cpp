// Linux has no system loop for editor timers: without a host run loop an
// editor gets no timer, and every system start fails with the same error.
#include <gtest/gtest.h>

#include "bridge/editor/uitimer/uitimer.h"
#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "timer_fixture.h"
#include "vst3/types.h"

namespace zarnek::editortest {
namespace {

// Without a host run loop the system path serves, and Linux has none.
TEST_F(TimerTest, WithoutAHostRunLoopLinuxRegistersNothing) {
  struct Case {
    const char* name;
    bool offerRunLoop;
  };
  for (Case c : {Case{"no run loop", false}, Case{"run loop refuses", true}}) {
    host::Ref<host::RunLoop> loop;
    host::Ref<host::PlugFrame> frame(c.offerRunLoop ? &*loop : nullptr);
    loop->RefuseTimers();
    const vst3::uint32 loopRefs = loop->RefCount();
    HostInstance probe(Classes().probe);
    View v{probe.CreateView()};
    v.SetFrame(frame->Get());
    ASSERT_EQ(v.Attached(kParent), vst3::kResultOk);
    for (std::int64_t interval : {std::int64_t{1}, 3 * kMs / 2}) {
      EXPECT_TRUE(
          base::Is(probeLog.context->StartTimer(interval, [] {}).error, vst3::ErrNotImplemented))
          << c.name;
    }
    EXPECT_TRUE(loop->Timers().empty());
    EXPECT_EQ(loop->RefCount(), loopRefs) << c.name << ": the refused handler let the run loop go";
    v.Release();
  }
}

TEST(SystemTimer, LinuxStartFailsWithOneRememberedError) {
  EXPECT_EQ(uitimer::Start(0, [] {}).error.Message(), "uitimer: invalid interval or callback");
  EXPECT_EQ(uitimer::Start(kMs, nullptr).error.Message(), "uitimer: invalid interval or callback");
  base::Error first = uitimer::Start(kMs, [] {}).error;
  EXPECT_EQ(first.Message(),
            "uitimer: loading CoreFoundation: no CoreFoundation run loop on this platform");
  EXPECT_EQ(uitimer::Start(kMs, [] {}).error.Message(), first.Message());
}

}  // namespace
}  // namespace zarnek::editortest
