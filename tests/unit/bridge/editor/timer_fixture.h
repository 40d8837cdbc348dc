// A view of the probe class attached in a frame with a run loop, for the
// editor timer tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "view_fixture.h"

namespace zarnek::editortest {

inline constexpr std::int64_t kMs = 1000000;

// A view attached in a frame with a run loop.
class TimerTest : public ViewTest {
 protected:
  void Attach() {
    instance_.emplace(Classes().probe);
    view_.p = instance_->CreateView();
    ASSERT_NE(view_.p, nullptr);
    view_.SetFrame(frame_->Get());
    ASSERT_EQ(view_.Attached(kParent), vst3::kResultOk);
  }
  base::Result<plugin::StopTimer> Start(std::int64_t nanoseconds, std::function<void()> tick) {
    return probeLog.context->StartTimer(nanoseconds, std::move(tick));
  }
  void TearDown() override {
    if (view_.p != nullptr) view_.Release();
    instance_.reset();
    ViewTest::TearDown();
  }

  host::Ref<host::RunLoop> runLoop_;
  host::Ref<host::PlugFrame> frame_{&*runLoop_};
  std::optional<HostInstance> instance_;
  View view_{nullptr};
};

}  // namespace zarnek::editortest
