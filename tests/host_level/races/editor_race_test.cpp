// An editor on a user-interface thread while the audio thread processes: the
// view is created, attached, ticked by the host's run loop (each tick edits
// and reads a parameter the audio thread reads), resized and released, over
// and over. ThreadSanitizer checks every handoff between the two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bridge/abi/component_object.h"
#include "bridge/dispatch/create_instance.h"
#include "bridge/dispatch/dispatch.h"
#include "framework/plugin/editor.h"
#include "host/component_handler.h"
#include "host/parameter_changes.h"
#include "host/plug_frame.h"
#include "host/run_loop.h"
#include "race_plugin.h"
#include "stereo_block.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/view_interfaces.h"

namespace zarnek::racetest {
namespace {

// The editor's timer callback moves parameter 0 on whichever thread fires the run loop, while the
// audio thread reads the same parameter for its gain. That shared parameter is the traffic the
// first test is about.
class MeterEditor final : public plugin::EditorView {
 public:
  explicit MeterEditor(plugin::EditorContext& context) : context_(context) {}
  bool SupportsPlatform(plugin::EditorPlatform) override { return true; }
  base::Error Attach(plugin::EditorPlatform, std::uintptr_t) override {
    // The callback captures this, so it must not fire once the view is gone. The stop function in
    // the result is not kept and Remove does nothing, so ending the timer is left to the context's
    // side; the test checks this after each release.
    base::Result<plugin::StopTimer> timer = context_.StartTimer(16000000, [this] {
      ++ticks_;
      // Steps through 0.1, 0.2 and so on to 0.9, then 0 at the tenth tick, so each edit differs
      // from the one before.
      context_.parameters.PerformEdit(0, (ticks_ % 10) / 10.0);
    });
    return timer.error;
  }
  plugin::EditorSize InitialSize() override { return {320, 200}; }
  base::Error Resize(plugin::EditorSize) override { return {}; }
  void Remove() override {}

 private:
  // Held by reference, so the context has to outlive the view and its timer callback.
  plugin::EditorContext& context_;
  int ticks_ = 0;
};

// The race tests' gain, with an editor.
class MeterGain final : public GainProcessor, public plugin::EditorProvider {
 public:
  std::unique_ptr<plugin::EditorView> CreateEditor(plugin::EditorContext& context) override {
    return std::make_unique<MeterEditor>(context);
  }
};

class MeterGainClass final : public plugin::Plugin {
 public:
  // RegisterOnly derives the class ID from this record, and CreateProcessing creates the instance
  // by that ID.
  plugin::Info GetInfo() const override {
    return {"com.velloran.test.race-meter", "Race Meter", "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<MeterGain>();
  }
};

TEST(EditorRace, AViewLivesOnTheUserInterfaceThreadWhileAudioRuns) {
  vst3::IComponent* component = CreateProcessing(RegisterOnly(std::make_shared<MeterGainClass>()));
  ASSERT_NE(component, nullptr);
  std::uint64_t id = reinterpret_cast<bridge::ComponentObject*>(component)->handleId;
  void* obtained = nullptr;
  // The query adds a reference of its own, which is why the controller is released separately from
  // the component at the end.
  component->lpVtbl->queryInterface(component, vst3::AsChar8(vst3::IID_IEditController), &obtained);
  auto* controller = static_cast<vst3::IEditController*>(obtained);
  host::Ref<host::ComponentHandler> handler;
  controller->lpVtbl->setComponentHandler(controller, handler->Get());

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    testhost::StereoBlock block(256);
    for (int i = 0; i < 256; ++i) block.in[0][static_cast<std::size_t>(i)] = 0.5f;
    host::Ref<host::ParameterChanges> changes;
    while (!stop.load() || blocks.load() < 200) {
      // Nothing is ever appended to changes, so the host sends no automation here and parameter 0
      // moves only through the editor's edits.
      EXPECT_EQ(bridge::BridgeAudioProcess(id, block.Prepare(256, changes->Get())),
                vst3::kResultOk);
      blocks.fetch_add(1);
    }
  });

  // A plain int is enough: only the user-interface thread writes it, and the main thread reads it
  // after the join.
  int ticked = 0;
  // A failed ASSERT in here leaves only this lambda, not the test. The main thread still joins
  // both threads, and ticked then falls short of 1500.
  std::thread ui([&] {
    host::Ref<host::RunLoop> runLoop;
    host::Ref<host::PlugFrame> frame(&*runLoop);
    int parent = 0;
    for (int round = 0; round < 300; ++round) {
      vst3::IPlugView* view = controller->lpVtbl->createView(controller, "editor");
      ASSERT_NE(view, nullptr);
      // The frame has to be set before attached, since Attach starts the timer and the view
      // reaches the host's run loop through its frame.
      view->lpVtbl->setFrame(view, frame->Get());
      // MeterEditor ignores the window handle, so the address of a local int is enough as the
      // parent.
      ASSERT_EQ(view->lpVtbl->attached(view, &parent, "X11EmbedWindowID"), vst3::kResultOk);
      for (int tick = 0; tick < 5; ++tick) {
        runLoop->FireAll();
        // Adds the number of registered timers after each pass. With the editor's one timer that
        // makes 300 rounds x 5 ticks x 1 = 1500, and a timer lost or left over changes the sum.
        ticked += static_cast<int>(runLoop->Timers().size());
      }
      // The width grows from 400 to 699 over the rounds, so each view is resized away from its
      // initial 320 x 200.
      vst3::ViewRect rect{0, 0, 400 + round, 300};
      view->lpVtbl->onSize(view, &rect);
      // Odd rounds skip removed, so release alone has to take down a view that is still attached,
      // its timer included.
      if (round % 2 == 0) view->lpVtbl->removed(view);
      view->lpVtbl->release(view);
      ASSERT_TRUE(runLoop->Timers().empty());
    }
  });
  // The user-interface thread ends first and stop is set only then, so audio is running during the
  // whole life of all 300 views.
  ui.join();
  stop.store(true);
  audio.join();

  EXPECT_EQ(ticked, 1500);
  EXPECT_GE(blocks.load(), 200);
  bridge::BridgeAudioSetProcessing(id, 0);
  bridge::BridgeComponentSetActive(id, 0);
  controller->lpVtbl->release(controller);
  component->lpVtbl->release(component);
  // Only the local reference is left once both interface references are gone and the instance has
  // dropped its handler.
  EXPECT_EQ(handler->RefCount(), 1u);
}

// An editor that counts what it hears of the gain.
class ListeningEditor final : public plugin::EditorView, public plugin::ParameterListeningEditor {
 public:
  explicit ListeningEditor(std::atomic<int>& heard) : heard_(heard) {}
  bool SupportsPlatform(plugin::EditorPlatform) override { return true; }
  base::Error Attach(plugin::EditorPlatform, std::uintptr_t) override { return {}; }
  plugin::EditorSize InitialSize() override { return {320, 200}; }
  base::Error Resize(plugin::EditorSize) override { return {}; }
  void Remove() override {}
  // Counts each notification whatever the parameter or value, so the test can tell that something
  // was heard, not what.
  void ParameterChanged(std::uint32_t, double) override { heard_.fetch_add(1); }

 private:
  std::atomic<int>& heard_;
};

// At namespace scope because the framework creates the editors and the test has no direct way to
// hand them a counter. It adds up over all views of the test and outlives them.
std::atomic<int> listenerHeard{0};

class ListeningGain final : public GainProcessor, public plugin::EditorProvider {
 public:
  std::unique_ptr<plugin::EditorView> CreateEditor(plugin::EditorContext&) override {
    return std::make_unique<ListeningEditor>(listenerHeard);
  }
};

class ListeningGainClass final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {"com.velloran.test.race-listening", "Race Listening", "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<ListeningGain>();
  }
};

// Automation on the audio thread, the host's own control on a third thread
// and views opened and closed on the user-interface thread, which alone hears.
TEST(EditorRace, AListeningEditorHearsAutomationOnItsOwnThread) {
  // Each thread moves a parameter of its own: audio automates 0, the user-interface thread sets 1
  // and the control thread sets 2. The editor can thus hear of changes from all three.
  vst3::IComponent* component =
      CreateProcessing(RegisterOnly(std::make_shared<ListeningGainClass>()));
  ASSERT_NE(component, nullptr);
  std::uint64_t id = reinterpret_cast<bridge::ComponentObject*>(component)->handleId;
  void* obtained = nullptr;
  component->lpVtbl->queryInterface(component, vst3::AsChar8(vst3::IID_IEditController), &obtained);
  auto* controller = static_cast<vst3::IEditController*>(obtained);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    testhost::StereoBlock block(256);
    host::Ref<host::ParameterChanges> changes(4, 4);
    for (int i = 0; !stop.load(); ++i) {
      changes->Clear();
      // A ramp over 100 blocks that reaches both ends: 0 at i = 0 and 1 at i = 99.
      changes->Append(0, 0, (i % 100) / 99.0);
      EXPECT_EQ(bridge::BridgeAudioProcess(id, block.Prepare(256, changes->Get())),
                vst3::kResultOk);
    }
  });
  std::thread control([&] {
    for (int i = 0; !stop.load(); ++i) {
      // Flips the two-state parameter between 0 and 1, so each call is a real change and not a
      // repeated value.
      controller->lpVtbl->setParamNormalized(controller, 2, i % 2);
    }
  });

  std::thread ui([&] {
    host::Ref<host::RunLoop> runLoop;
    host::Ref<host::PlugFrame> frame(&*runLoop);
    int parent = 0;
    for (int round = 0; round < 100; ++round) {
      vst3::IPlugView* view = controller->lpVtbl->createView(controller, "editor");
      ASSERT_NE(view, nullptr);
      view->lpVtbl->setFrame(view, frame->Get());
      ASSERT_EQ(view->lpVtbl->attached(view, &parent, "X11EmbedWindowID"), vst3::kResultOk);
      for (int tick = 0; tick < 5; ++tick) {
        runLoop->FireAll();
        controller->lpVtbl->setParamNormalized(controller, 1, (tick % 3) / 2.0);
        // Gives the audio and control threads a chance to make new changes before the next
        // FireAll.
        std::this_thread::yield();
      }
      if (round % 2 == 0) view->lpVtbl->removed(view);
      view->lpVtbl->release(view);
      // ListeningEditor starts no timer itself, so this covers whatever the framework registered
      // for the view, with and without a call to removed.
      ASSERT_TRUE(runLoop->Timers().empty());
    }
  });
  // The other two threads loop until stop, so it must be set after this join and before theirs;
  // joining them first would wait for ever.
  ui.join();
  stop.store(true);
  audio.join();
  control.join();

  // How many changes are heard depends on scheduling, so only the fact that some arrived is
  // checked.
  EXPECT_GT(listenerHeard.load(), 0);
  bridge::BridgeAudioSetProcessing(id, 0);
  bridge::BridgeComponentSetActive(id, 0);
  // The control and user-interface threads call through this pointer, so it is released only after
  // both have been joined.
  controller->lpVtbl->release(controller);
  component->lpVtbl->release(component);
}

}  // namespace
}  // namespace zarnek::racetest
