// What the editor's context does for it (resize requests, parameter edits,
// the dirty mark), how long its closures stay safe, and that no failure of
// the editor crosses into the host.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "capture_stderr.h"
#include "host/component_handler.h"
#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "view_fixture.h"
#include "vst3/view_interfaces.h"

namespace zarnek::editortest {
namespace {

using test_support::CapturedStderr;
using vst3::ViewRect;

// A resize makes a round trip: the context asks the frame, the frame calls the view's onSize, and
// only that answer changes what GetSize reports.
TEST_F(ViewTest, RequestResizeAsksTheFrameWhichResizesTheView) {
  host::Ref<host::PlugFrame> frame;
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  // The probe editor stores a copy of its context when it is constructed, so this is filled only
  // once the view has been created.
  EditorContext& context = *probeLog.context;
  // Having no frame reads the same as a frame that refuses: both give the code of kResultFalse, 1.
  EXPECT_EQ(context.RequestResize({300, 150}).Message(), "host resizeView returned 1")
      << "no frame";
  view.SetFrame(frame->Get());
  // An origin away from 0, 0 shows whether a request keeps the view's position.
  ViewRect moved{40, 30, 240, 130};
  ASSERT_EQ(view.OnSize(&moved), vst3::kResultOk);

  EXPECT_TRUE(context.RequestResize({300, 150}).Ok());
  ASSERT_EQ(frame->Requests().size(), 1u);
  EXPECT_EQ(frame->Requests()[0].left, 40);
  EXPECT_EQ(frame->Requests()[0].top, 30);
  // The new size is added to the last known origin: 40 + 300 = 340 and 30 + 150 = 180.
  EXPECT_EQ(frame->Requests()[0].right, 340);
  EXPECT_EQ(frame->Requests()[0].bottom, 180);
  ViewRect now{};
  view.GetSize(&now);
  EXPECT_EQ(now.right, 340) << "the host answered with onSize";

  frame->AnswerResize(vst3::kResultFalse);
  EXPECT_EQ(context.RequestResize({10, 10}).Message(), "host resizeView returned 1");
  view.GetSize(&now);
  EXPECT_EQ(now.right, 340);

  // The last size is positive, but added to the left edge at 40 it would exceed the 32-bit range
  // of the right edge.
  for (EditorSize bad : {EditorSize{0, 10}, EditorSize{10, -1}, EditorSize{2147483647, 10}}) {
    EXPECT_TRUE(base::Is(context.RequestResize(bad), vst3::ErrInvalidArgument));
  }
  // One accepted and one refused request. The invalid sizes were turned down before reaching the
  // frame.
  EXPECT_EQ(frame->Requests().size(), 2u);
  EXPECT_EQ(frame->RefCount(), 2u) << "the frame's extra reference went back";
  view.Release();
}

TEST_F(ViewTest, ClosuresAnswerNotImplementedOnceTheViewOrInstanceIsGone) {
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  // A copy that outlives the editor, so its closures have to notice by themselves that their
  // target is gone.
  EditorContext context = *probeLog.context;
  view.Release();
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
  EXPECT_TRUE(base::Is(context.RequestResize({10, 10}), vst3::ErrNotImplemented));
  EXPECT_TRUE(base::Is(context.StartTimer(1000000, [] {}).error, vst3::ErrNotImplemented));
  // The closures follow two lifetimes: resizing and timers end with the view, parameter edits and
  // the dirty mark with the instance.
  EXPECT_TRUE(context.parameters.PerformEdit(0, 0.5).Ok()) << "the instance still lives";

  instance.Release();
  EXPECT_EQ(probeLog.processorsDestroyed, 1);
  EXPECT_TRUE(base::Is(context.parameters.PerformEdit(0, 0.5), vst3::ErrNotImplemented));
  EXPECT_TRUE(base::Is(context.MarkDirty(), vst3::ErrNotImplemented));
}

TEST_F(ViewTest, PerformEditSetsTheValueAndReportsOneGesture) {
  host::Ref<host::ComponentHandler> handler;
  HostInstance instance(Classes().probe);
  instance.controller->lpVtbl->setComponentHandler(instance.controller, handler->Get());
  View view{instance.CreateView()};
  const plugin::EditorParameters& params = probeLog.context->parameters;

  EXPECT_TRUE(params.PerformEdit(0, 0.25).Ok());
  EXPECT_EQ(instance.controller->lpVtbl->getParamNormalized(instance.controller, 0), 0.25);
  // 7 is clamped to 1, and the host is told the clamped value, not the requested one.
  EXPECT_TRUE(params.PerformEdit(0, 7).Ok());
  EXPECT_EQ(instance.controller->lpVtbl->getParamNormalized(instance.controller, 0), 1.0);
  EXPECT_EQ(handler->Calls(),
            (std::vector<std::string>{"beginEdit 0", "performEdit 0 0.25", "endEdit 0",
                                      "beginEdit 0", "performEdit 0 1", "endEdit 0"}));
  // Cleared so that the emptiness check below sees only the edit of parameter 99.
  handler->ClearCalls();
  EXPECT_TRUE(base::Is(params.PerformEdit(99, 0.5), vst3::ErrInvalidArgument));
  EXPECT_TRUE(handler->Calls().empty()) << "an unknown parameter reaches no host";

  EXPECT_TRUE(probeLog.context->MarkDirty().Ok());
  EXPECT_EQ(handler->Calls(), std::vector<std::string>{"setDirty 1"});
  view.Release();
}

// The host drops its last reference to the view while the editor is inside
// its own resize request: the editor must outlive that call (AddressSanitizer
// sees any use of freed memory).
TEST_F(ViewTest, TheHostMayDropTheViewInsideAResizeRequest) {
  host::Ref<host::PlugFrame> frame;
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  view.SetFrame(frame->Get());
  ASSERT_EQ(view.Attached(kParent), vst3::kResultOk);
  bool released = false;
  frame->DuringResize([&](vst3::IPlugView* v) {
    // This gives back the test's only reference, so it must run once, and no view.Release()
    // follows at the end.
    if (!released) v->lpVtbl->release(v);
    released = true;
  });
  base::Error answer;
  // Runs inside OnKey before the probe records the key, so a recorded key proves that the editor
  // carried on after the view was released.
  probeScript.duringKey = [&](EditorContext& context) {
    answer = context.RequestResize({500, 400});
    EXPECT_EQ(probeLog.editorsDestroyed, 0) << "still inside the editor's call";
  };
  instance.Release();  // only the view keeps the instance now

  EXPECT_EQ(view.KeyDown('a'), vst3::kResultTrue);
  EXPECT_TRUE(answer.Ok());
  EXPECT_EQ(probeLog.keys.size(), 1u) << "the editor finished its call";
  // The test never calls Removed, so the last release has to remove the attached editor itself.
  EXPECT_EQ(probeLog.removes, 1);
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
  EXPECT_EQ(probeLog.processorsDestroyed, 1) << "view and instance are freed after the call";
  EXPECT_EQ(frame->RefCount(), 1u);
}

// The host closes the view from inside the performEdit of an edit the editor
// makes in a key press or in a tick of its own timer: the editor finishes its
// call on a live view, is removed once, and its timers stop (AddressSanitizer
// sees any use of freed memory).
struct ClosingEditCase {
  const char* name;
  bool inTick;
  bool lastRelease;  // else removed()
};

// ViewTest is already a test fixture, so the parameter comes in through WithParamInterface rather
// than TestWithParam.
class ClosingEdit : public ViewTest, public ::testing::WithParamInterface<ClosingEditCase> {};

TEST_P(ClosingEdit, TheEditorOutlivesItsCallAndIsRemovedOnce) {
  const ClosingEditCase& c = GetParam();
  host::Ref<host::ComponentHandler> handler;
  host::Ref<host::RunLoop> runLoop;
  host::Ref<host::PlugFrame> frame(&*runLoop);
  HostInstance instance(Classes().probe);
  instance.controller->lpVtbl->setComponentHandler(instance.controller, handler->Get());
  View view{instance.CreateView()};
  // Set before Attached because the probe starts its timer inside Attach, and the ticks come from
  // the run loop given to the frame.
  view.SetFrame(frame->Get());
  // Starts as an error, so the check at the end fails if the edit never ran.
  base::Error edited = base::Error::New("no edit");
  auto edit = [&](EditorContext& context) {
    edited = context.parameters.PerformEdit(0, 0.75);
    EXPECT_EQ(probeLog.editorsDestroyed, 0) << "still inside the editor's call";
  };
  (c.inTick ? probeScript.duringTick : probeScript.duringKey) = edit;
  ASSERT_EQ(view.Attached(kParent), vst3::kResultOk);
  // Two ordinary ticks first show that the timer repeats. The key cases start no timer and stay at
  // 0.
  runLoop->FireAll();
  runLoop->FireAll();
  ASSERT_EQ(probeLog.ticks, c.inTick ? 2 : 0);
  // Each of those ticks made an edit, which must not count in the exact comparison of calls below.
  handler->ClearCalls();
  // Installed only now, since the earlier ticks would otherwise have closed the view already.
  handler->DuringPerformEdit([&] {
    if (c.lastRelease) {
      // Emptying view.p tells the end of the test that nothing is left to release. The count
      // reaches 0 here, yet the editor must live until its call returns.
      vst3::IPlugView* last = std::exchange(view.p, nullptr);
      EXPECT_EQ(last->lpVtbl->release(last), 0u);
    } else {
      EXPECT_EQ(view.Removed(), vst3::kResultOk);
    }
  });
  instance.Release();  // only the view keeps the instance now

  if (c.inTick) {
    runLoop->FireAll();
  } else {
    EXPECT_EQ(view.KeyDown('a'), vst3::kResultTrue);
  }
  // A timer that survived the close would tick again here.
  runLoop->FireAll();
  EXPECT_TRUE(edited.Ok()) << edited.Message();
  // endEdit still arrives although the view was closed during performEdit, so the host sees a
  // complete gesture.
  EXPECT_EQ(handler->Calls(),
            (std::vector<std::string>{"beginEdit 0", "performEdit 0 0.75", "endEdit 0"}));
  // Two early ticks and the closing one make 3, while the key cases record one key.
  EXPECT_EQ(c.inTick ? probeLog.ticks : static_cast<int>(probeLog.keys.size()), c.inTick ? 3 : 1)
      << "the editor finished its call, and no tick came after";
  EXPECT_EQ(probeLog.removes, 1);
  EXPECT_TRUE(runLoop->Timers().empty());
  // After Removed the view still exists and holds the instance, so the processor goes only with
  // this release. In the last-release cases both are already gone.
  if (view.p != nullptr) {
    EXPECT_EQ(probeLog.processorsDestroyed, 0);
    view.Release();
  }
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
  EXPECT_EQ(probeLog.processorsDestroyed, 1);
  EXPECT_EQ(frame->RefCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Edits, ClosingEdit,
                         ::testing::Values(ClosingEditCase{"KeyThenRemoved", false, false},
                                           ClosingEditCase{"KeyThenLastRelease", false, true},
                                           ClosingEditCase{"TickThenRemoved", true, false},
                                           ClosingEditCase{"TickThenLastRelease", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, AViewKeepsItsInstanceAndBothAreFreedAtTheEnd) {
  host::Ref<host::RunLoop> runLoop;
  host::Ref<host::PlugFrame> frame(&*runLoop);
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  view.SetFrame(frame->Get());
  ASSERT_EQ(view.Attached(kParent), vst3::kResultOk);
  // A timer and stop function kept by the editor's context do not keep it alive.
  ASSERT_TRUE(probeLog.context->StartTimer(1000000, [] {}).Ok());
  instance.Release();
  EXPECT_EQ(probeLog.processorsDestroyed, 0);
  view.Release();
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
  EXPECT_EQ(probeLog.processorsDestroyed, 1);
  // Neither Removed nor a stop function was called, so releasing the view must itself clear the
  // timers.
  EXPECT_TRUE(runLoop->Timers().empty());
}

// Plain function pointers, so the lambdas capture nothing and arrange works through the global
// probeScript.
struct FailureCase {
  const char* label;
  void (*arrange)();
  vst3::tresult (*act)(View& view);
};

class ContainedFailure : public ViewTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ContainedFailure, IsLoggedOnceWithItsLabelAndAnswersFalse) {
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  GetParam().arrange();
  // Capturing starts after the view is created, so the text holds only what the failing call and
  // its setup print.
  CapturedStderr captured;
  EXPECT_EQ(GetParam().act(view), vst3::kResultFalse);
  std::string text = captured.Take();
  std::string head = std::string("zarnek: panic in ") + GetParam().label + ": ";
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  // Searching from position 1 skips the expected head at 0, so any hit is a second report.
  EXPECT_EQ(text.find("zarnek: panic", 1), std::string::npos) << "one block: " << text;
  probeScript = Script{};
  // Removed must succeed in the resize and key cases and fail after the failed attach. The
  // std::string makes this compare text, not pointers.
  EXPECT_EQ(view.Removed() == vst3::kResultOk,
            GetParam().label != std::string("BridgePlugViewAttach"))
      << "an attach that failed left the view detached";
  view.Release();
}

// The label serves twice, as the expected text in the log and as the test's name.
INSTANTIATE_TEST_SUITE_P(
    Calls, ContainedFailure,
    ::testing::Values(FailureCase{"BridgePlugViewAttach", [] { probeScript.throwInAttach = true; },
                                  [](View& v) { return v.Attached(kParent); }},
                      FailureCase{"BridgePlugViewResize", [] { probeScript.throwInResize = true; },
                                  [](View& v) {
                                    // Attached first, so the throw hits an attached view, which
                                    // Removed can later detach.
                                    v.Attached(kParent);
                                    ViewRect r{0, 0, 10, 10};
                                    return v.OnSize(&r);
                                  }},
                      FailureCase{"BridgePlugViewKey", [] { probeScript.throwInKey = true; },
                                  [](View& v) {
                                    v.Attached(kParent);
                                    return v.KeyDown('a');
                                  }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zarnek::editortest
