// Parameter changes pushed to a listening editor: what the host changes on
// its user-interface thread arrives at once, what the audio thread changes
// arrives with the next tick of the view's delivery timer, once per parameter
// with its latest value; never the editor's own edits, never inside another
// call into the editor, never once the view is removed or gone.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "capture_stderr.h"
#include "host/memory_stream.h"
#include "push_fixture.h"
#include "vst3/view_interfaces.h"

namespace zarnek::editortest {
namespace {

using test_support::CapturedStderr;

// A component handler that answers performEdit the way hosts do, by setting
// the value back on the controller: `echo` maps what the plug-in reported to
// what the host sets (the same value, or a host's own rounding of it).
struct EchoingHandler {
  const vst3::IComponentHandlerVtbl* lpVtbl;
  vst3::IEditController* controller;
  double (*echo)(double);
};

vst3::tresult echoQuery(void*, const vst3::char8*, void** obj) {
  *obj = nullptr;
  return vst3::kNoInterface;
}
vst3::uint32 echoCount(void*) { return 1; }
vst3::tresult echoOk(void*, vst3::ParamID) { return vst3::kResultOk; }
vst3::tresult echoPerform(void* self, vst3::ParamID id, double value) {
  auto& h = *static_cast<EchoingHandler*>(self);
  return h.controller->lpVtbl->setParamNormalized(h.controller, id, h.echo(value));
}
vst3::tresult echoRestart(void*, vst3::int32) { return vst3::kResultOk; }
constexpr vst3::IComponentHandlerVtbl kEchoTable{echoQuery,   echoCount, echoCount,  echoOk,
                                                 echoPerform, echoOk,    echoRestart};

TEST_F(PushTest, AHostSetOnTheUserInterfaceThreadArrivesAtOnce) {
  ASSERT_EQ(runLoop_->Timers().size(), 1u) << "the delivery timer";
  EXPECT_EQ(runLoop_->Timers()[0].milliseconds, 30u);
  struct Case {
    std::uint32_t id;
    double value;
    vst3::tresult result;
    Changes pushed;
  };
  const Case cases[] = {
      {kTone, 0.3, vst3::kResultOk, {{1, kTone, 0.3}}},
      {kTone, 0.3, vst3::kResultOk, {}},  // no change, no news
      {kLevel, 1.7, vst3::kResultOk, {{1, kLevel, 1.0}}},
      {kLevel, -0.0, vst3::kResultOk, {{1, kLevel, 0.0}}},
      {kLevel, std::nan(""), vst3::kResultOk, {}},
      {77, 0.5, vst3::kResultFalse, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set(c.id, c.value), c.result) << c.id << " " << c.value;
    EXPECT_EQ(Taken(), c.pushed) << c.id << " " << c.value;
  }
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), Changes{}) << "nothing left for the timer";
}

TEST_F(PushTest, AutomationArrivesWithTheNextDeliveryOncePerParameter) {
  StartProcessing();
  Process({{kLevel, 0, 0.1}, {kLevel, 100, 0.6}, {kTone, 0, 0.4}});
  Process({{kLevel, 10, 0.7}});
  EXPECT_EQ(Taken(), Changes{}) << "the audio thread never calls the editor";
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), (Changes{{1, kLevel, 0.7}, {1, kTone, 0.4}}));
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), Changes{});

  // Away and back between two deliveries: the latest value is the one the
  // editor has.
  Process({{kLevel, 0, 0.2}, {kTone, 0, 0.4}});
  Process({{kLevel, 0, 0.7}});
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), Changes{});
}

TEST_F(PushTest, AStateLoadArrivesAtOnceForTheValuesItChanged) {
  host::MemoryStream saved;
  vst3::IComponent* component = instance_->component;
  ASSERT_EQ(component->lpVtbl->getState(component, saved.Get()), vst3::kResultOk);
  using Load = vst3::tresult (*)(HostInstance&, vst3::IBStream*);
  const Load loads[] = {
      [](HostInstance& h, vst3::IBStream* s) {
        return h.component->lpVtbl->setState(h.component, s);
      },
      [](HostInstance& h, vst3::IBStream* s) {
        return h.controller->lpVtbl->setComponentState(h.controller, s);
      },
      [](HostInstance& h, vst3::IBStream* s) {
        return h.controller->lpVtbl->setState(h.controller, s);
      },
  };
  for (Load load : loads) {
    ASSERT_EQ(Set(kTone, 0.5), vst3::kResultOk);
    Taken();
    host::MemoryStream blob(saved.Bytes());
    ASSERT_EQ(load(*instance_, blob.Get()), vst3::kResultOk);
    EXPECT_EQ(Taken(), (Changes{{1, kTone, kPrograms[0].tone}}));
  }
}

TEST_F(PushTest, AProgramArrivesWithTheValuesItSets) {
  // Chosen while idle: applied at once, on this thread.
  ASSERT_EQ(Set(kProgram, 1.0), vst3::kResultOk);
  EXPECT_EQ(Taken(), (Changes{{1, kLevel, kPrograms[1].level},
                              {1, kTone, kPrograms[1].tone},
                              {1, kProgram, 1.0}}));

  // Chosen while processing: the audio thread applies it with the next block.
  StartProcessing();
  ASSERT_EQ(Set(kProgram, 0.0), vst3::kResultOk);
  EXPECT_EQ(Taken(), Changes{});
  Process({});
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), (Changes{{1, kLevel, kPrograms[0].level},
                              {1, kTone, kPrograms[0].tone},
                              {1, kProgram, 0.0}}));

  // Chosen by the host's automation, in the block.
  Process({{kProgram, 0, 1.0}});
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), (Changes{{1, kLevel, kPrograms[1].level},
                              {1, kTone, kPrograms[1].tone},
                              {1, kProgram, 1.0}}));
}

TEST_F(PushTest, TheEditorsOwnEditIsNotSentBackAndNothingArrivesInsideItsCalls) {
  EchoingHandler handler{&kEchoTable, controller_, [](double v) { return v; }};
  controller_->lpVtbl->setComponentHandler(controller_,
                                           reinterpret_cast<vst3::IComponentHandler*>(&handler));
  double edit = 0.5;
  probeScript.duringKey = [&](EditorContext& context) {
    EXPECT_TRUE(context.parameters.PerformEdit(kTone, edit).Ok());
  };

  // The host sets the value it was told back, from inside the edit.
  EXPECT_EQ(view_.KeyDown('a'), vst3::kResultTrue);
  EXPECT_EQ(Get(kTone), 0.5);
  EXPECT_TRUE(probeLog.context->parameters.PerformEdit(kTone, 0.6).Ok()) << "outside any call";
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), Changes{});

  // The host rounds what it sets back: the editor hears of the host's value
  // after its key call, not inside it.
  handler.echo = [](double v) { return std::round(v * 4) / 4; };
  edit = 0.55;
  EXPECT_EQ(view_.KeyDown('a'), vst3::kResultTrue);
  EXPECT_EQ(Get(kTone), 0.5);
  EXPECT_EQ(probeLog.changesInsideKey, 0);
  EXPECT_EQ(Taken(), Changes{});
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), (Changes{{1, kTone, 0.5}}));
  // Outside any call into the editor, the host's value arrives at once.
  EXPECT_TRUE(probeLog.context->parameters.PerformEdit(kTone, 0.9).Ok());
  EXPECT_EQ(Taken(), (Changes{{1, kTone, 1.0}}));
  controller_->lpVtbl->setComponentHandler(controller_, nullptr);
}

TEST_F(PushTest, OtherViewsOfTheInstanceHearOfAnEditAtOnce) {
  View second{instance_->CreateView()};
  ASSERT_NE(second.p, nullptr);
  ASSERT_EQ(second.Attached(kParent), vst3::kResultOk);
  EXPECT_TRUE(probeLog.context->parameters.PerformEdit(kLevel, 0.4).Ok());
  EXPECT_EQ(Taken(), (Changes{{1, kLevel, 0.4}})) << "the first editor, not the one that edited";
  ASSERT_EQ(Set(kTone, 0.8), vst3::kResultOk);
  EXPECT_EQ(Taken(), (Changes{{1, kTone, 0.8}, {2, kTone, 0.8}}));
  second.Release();
}

TEST_F(PushTest, AChangeOnAnotherThreadWaitsForTheDelivery) {
  std::thread([&] { EXPECT_EQ(Set(kTone, 0.7), vst3::kResultOk); }).join();
  EXPECT_EQ(Taken(), Changes{}) << "the editor is never called off its thread";
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), (Changes{{1, kTone, 0.7}}));
}

TEST_F(PushTest, NothingArrivesBeforeAttachedOrAfterRemoved) {
  EXPECT_EQ(view_.Removed(), vst3::kResultOk);
  EXPECT_TRUE(runLoop_->Timers().empty()) << "the delivery timer stops with the editor's";
  ASSERT_EQ(Set(kTone, 0.6), vst3::kResultOk);
  EXPECT_EQ(Taken(), Changes{});

  // The editor reads the values it starts from in Attach: no news of them.
  ASSERT_EQ(view_.Attached(kParent), vst3::kResultOk);
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), Changes{});
  ASSERT_EQ(Set(kTone, 0.2), vst3::kResultOk);
  EXPECT_EQ(Taken(), (Changes{{1, kTone, 0.2}}));
}

TEST_F(PushTest, NothingArrivesOnceTheViewOrTheInstanceIsGone) {
  StartProcessing();
  vst3::ITimerHandler* tick = runLoop_->Timers()[0].handler;
  tick->lpVtbl->addRef(tick);  // the host keeps one past the stop
  view_.Release();
  view_.p = nullptr;
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
  ASSERT_EQ(Set(kTone, 0.6), vst3::kResultOk);
  Process({{kLevel, 0, 0.9}});
  tick->lpVtbl->onTimer(tick);
  EXPECT_EQ(Taken(), Changes{});

  processor_->lpVtbl->setProcessing(processor_, 0);
  instance_->component->lpVtbl->setActive(instance_->component, 0);
  processor_->lpVtbl->release(processor_);
  processor_ = nullptr;
  instance_.reset();
  EXPECT_EQ(probeLog.processorsDestroyed, 1);
  tick->lpVtbl->onTimer(tick);
  EXPECT_EQ(Taken(), Changes{});
  EXPECT_EQ(tick->lpVtbl->release(tick), 0u);
}

TEST_F(PushTest, AFailingListenerFailsNoHostCallAndKeepsHearing) {
  probeScript.throwInChange = true;
  CapturedStderr captured;
  EXPECT_EQ(Set(kTone, 0.3), vst3::kResultOk);
  EXPECT_EQ(Get(kTone), 0.3);
  std::thread([&] { Set(kLevel, 0.6); }).join();
  runLoop_->FireAll();
  std::string text = captured.Take();
  EXPECT_NE(text.find("zarnek: panic in pushParameterChanges: change exploded"), std::string::npos)
      << text;
  EXPECT_NE(text.find("zarnek: panic in BridgePlugViewTimerTick: change exploded"),
            std::string::npos)
      << text;
  EXPECT_EQ(Taken(), (Changes{{1, kTone, 0.3}, {1, kLevel, 0.6}}));
}

TEST_F(ViewTest, AnEditorThatDoesNotListenGetsNoDeliveryTimer) {
  host::Ref<host::RunLoop> runLoop;
  host::Ref<host::PlugFrame> frame{&*runLoop};
  HostInstance instance(Classes().probe);
  View view{instance.CreateView()};
  view.SetFrame(frame->Get());
  ASSERT_EQ(view.Attached(kParent), vst3::kResultOk);
  EXPECT_TRUE(runLoop->Timers().empty());
  view.Release();
}

}  // namespace
}  // namespace zarnek::editortest
