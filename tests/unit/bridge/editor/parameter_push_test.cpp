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
  ASSERT_EQ(runLoop->Timers().size(), 1u) << "the delivery timer";
  EXPECT_EQ(runLoop->Timers()[0].milliseconds, 30u);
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
    EXPECT_EQ(set(c.id, c.value), c.result) << c.id << " " << c.value;
    EXPECT_EQ(taken(), c.pushed) << c.id << " " << c.value;
  }
  runLoop->FireAll();
  EXPECT_EQ(taken(), Changes{}) << "nothing left for the timer";
}

TEST_F(PushTest, AutomationArrivesWithTheNextDeliveryOncePerParameter) {
  startProcessing();
  process({{kLevel, 0, 0.1}, {kLevel, 100, 0.6}, {kTone, 0, 0.4}});
  process({{kLevel, 10, 0.7}});
  EXPECT_EQ(taken(), Changes{}) << "the audio thread never calls the editor";
  runLoop->FireAll();
  EXPECT_EQ(taken(), (Changes{{1, kLevel, 0.7}, {1, kTone, 0.4}}));
  runLoop->FireAll();
  EXPECT_EQ(taken(), Changes{});

  // Away and back between two deliveries: the latest value is the one the
  // editor has.
  process({{kLevel, 0, 0.2}, {kTone, 0, 0.4}});
  process({{kLevel, 0, 0.7}});
  runLoop->FireAll();
  EXPECT_EQ(taken(), Changes{});
}

TEST_F(PushTest, AStateLoadArrivesAtOnceForTheValuesItChanged) {
  host::MemoryStream saved;
  vst3::IComponent* component = instance->component;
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
    ASSERT_EQ(set(kTone, 0.5), vst3::kResultOk);
    taken();
    host::MemoryStream blob(saved.Bytes());
    ASSERT_EQ(load(*instance, blob.Get()), vst3::kResultOk);
    EXPECT_EQ(taken(), (Changes{{1, kTone, kPrograms[0].tone}}));
  }
}

TEST_F(PushTest, AProgramArrivesWithTheValuesItSets) {
  // Chosen while idle: applied at once, on this thread.
  ASSERT_EQ(set(kProgram, 1.0), vst3::kResultOk);
  EXPECT_EQ(taken(), (Changes{{1, kLevel, kPrograms[1].level},
                              {1, kTone, kPrograms[1].tone},
                              {1, kProgram, 1.0}}));

  // Chosen while processing: the audio thread applies it with the next block.
  startProcessing();
  ASSERT_EQ(set(kProgram, 0.0), vst3::kResultOk);
  EXPECT_EQ(taken(), Changes{});
  process({});
  runLoop->FireAll();
  EXPECT_EQ(taken(), (Changes{{1, kLevel, kPrograms[0].level},
                              {1, kTone, kPrograms[0].tone},
                              {1, kProgram, 0.0}}));

  // Chosen by the host's automation, in the block.
  process({{kProgram, 0, 1.0}});
  runLoop->FireAll();
  EXPECT_EQ(taken(), (Changes{{1, kLevel, kPrograms[1].level},
                              {1, kTone, kPrograms[1].tone},
                              {1, kProgram, 1.0}}));
}

TEST_F(PushTest, TheEditorsOwnEditIsNotSentBackAndNothingArrivesInsideItsCalls) {
  EchoingHandler handler{&kEchoTable, controller, [](double v) { return v; }};
  controller->lpVtbl->setComponentHandler(controller,
                                          reinterpret_cast<vst3::IComponentHandler*>(&handler));
  double edit = 0.5;
  probeScript.duringKey = [&](EditorContext& context) {
    EXPECT_TRUE(context.Parameters.PerformEdit(kTone, edit).ok());
  };

  // The host sets the value it was told back, from inside the edit.
  EXPECT_EQ(view.keyDown('a'), vst3::kResultTrue);
  EXPECT_EQ(get(kTone), 0.5);
  EXPECT_TRUE(probeLog.context->Parameters.PerformEdit(kTone, 0.6).ok()) << "outside any call";
  runLoop->FireAll();
  EXPECT_EQ(taken(), Changes{});

  // The host rounds what it sets back: the editor hears of the host's value
  // after its key call, not inside it.
  handler.echo = [](double v) { return std::round(v * 4) / 4; };
  edit = 0.55;
  EXPECT_EQ(view.keyDown('a'), vst3::kResultTrue);
  EXPECT_EQ(get(kTone), 0.5);
  EXPECT_EQ(probeLog.changesInsideKey, 0);
  EXPECT_EQ(taken(), Changes{});
  runLoop->FireAll();
  EXPECT_EQ(taken(), (Changes{{1, kTone, 0.5}}));
  // Outside any call into the editor, the host's value arrives at once.
  EXPECT_TRUE(probeLog.context->Parameters.PerformEdit(kTone, 0.9).ok());
  EXPECT_EQ(taken(), (Changes{{1, kTone, 1.0}}));
  controller->lpVtbl->setComponentHandler(controller, nullptr);
}

TEST_F(PushTest, OtherViewsOfTheInstanceHearOfAnEditAtOnce) {
  View second{instance->createView()};
  ASSERT_NE(second.p, nullptr);
  ASSERT_EQ(second.attached(kParent), vst3::kResultOk);
  EXPECT_TRUE(probeLog.context->Parameters.PerformEdit(kLevel, 0.4).ok());
  EXPECT_EQ(taken(), (Changes{{1, kLevel, 0.4}})) << "the first editor, not the one that edited";
  ASSERT_EQ(set(kTone, 0.8), vst3::kResultOk);
  EXPECT_EQ(taken(), (Changes{{1, kTone, 0.8}, {2, kTone, 0.8}}));
  second.release();
}

TEST_F(PushTest, AChangeOnAnotherThreadWaitsForTheDelivery) {
  std::thread([&] { EXPECT_EQ(set(kTone, 0.7), vst3::kResultOk); }).join();
  EXPECT_EQ(taken(), Changes{}) << "the editor is never called off its thread";
  runLoop->FireAll();
  EXPECT_EQ(taken(), (Changes{{1, kTone, 0.7}}));
}

TEST_F(PushTest, NothingArrivesBeforeAttachedOrAfterRemoved) {
  EXPECT_EQ(view.removed(), vst3::kResultOk);
  EXPECT_TRUE(runLoop->Timers().empty()) << "the delivery timer stops with the editor's";
  ASSERT_EQ(set(kTone, 0.6), vst3::kResultOk);
  EXPECT_EQ(taken(), Changes{});

  // The editor reads the values it starts from in Attach: no news of them.
  ASSERT_EQ(view.attached(kParent), vst3::kResultOk);
  runLoop->FireAll();
  EXPECT_EQ(taken(), Changes{});
  ASSERT_EQ(set(kTone, 0.2), vst3::kResultOk);
  EXPECT_EQ(taken(), (Changes{{1, kTone, 0.2}}));
}

TEST_F(PushTest, NothingArrivesOnceTheViewOrTheInstanceIsGone) {
  startProcessing();
  vst3::ITimerHandler* tick = runLoop->Timers()[0].handler;
  tick->lpVtbl->addRef(tick);  // the host keeps one past the stop
  view.release();
  view.p = nullptr;
  EXPECT_EQ(probeLog.editorsDestroyed, 1);
  ASSERT_EQ(set(kTone, 0.6), vst3::kResultOk);
  process({{kLevel, 0, 0.9}});
  tick->lpVtbl->onTimer(tick);
  EXPECT_EQ(taken(), Changes{});

  processor->lpVtbl->setProcessing(processor, 0);
  instance->component->lpVtbl->setActive(instance->component, 0);
  processor->lpVtbl->release(processor);
  processor = nullptr;
  instance.reset();
  EXPECT_EQ(probeLog.processorsDestroyed, 1);
  tick->lpVtbl->onTimer(tick);
  EXPECT_EQ(taken(), Changes{});
  EXPECT_EQ(tick->lpVtbl->release(tick), 0u);
}

TEST_F(PushTest, AFailingListenerFailsNoHostCallAndKeepsHearing) {
  probeScript.throwInChange = true;
  CapturedStderr captured;
  EXPECT_EQ(set(kTone, 0.3), vst3::kResultOk);
  EXPECT_EQ(get(kTone), 0.3);
  std::thread([&] { set(kLevel, 0.6); }).join();
  runLoop->FireAll();
  std::string text = captured.take();
  EXPECT_NE(text.find("zarnek: panic in pushParameterChanges: change exploded"), std::string::npos)
      << text;
  EXPECT_NE(text.find("zarnek: panic in BridgePlugViewTimerTick: change exploded"),
            std::string::npos)
      << text;
  EXPECT_EQ(taken(), (Changes{{1, kTone, 0.3}, {1, kLevel, 0.6}}));
}

TEST_F(ViewTest, AnEditorThatDoesNotListenGetsNoDeliveryTimer) {
  host::Ref<host::RunLoop> runLoop;
  host::Ref<host::PlugFrame> frame{&*runLoop};
  HostInstance instance(Classes().probe);
  View view{instance.createView()};
  view.setFrame(frame->Get());
  ASSERT_EQ(view.attached(kParent), vst3::kResultOk);
  EXPECT_TRUE(runLoop->Timers().empty());
  view.release();
}

}  // namespace
}  // namespace zarnek::editortest
