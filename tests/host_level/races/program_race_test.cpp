// Program selections from the controller thread race the processing switch on
// the main thread and blocks (with the host's own program changes) on the
// audio thread; a state load on the main thread races the audio thread's
// taking up of a choice made just before it. The test class's ApplyFactoryProgram keeps an
// unsynchronised counter, so two threads inside it at once are a data race ThreadSanitizer reports;
// it also counts overlaps itself for the other builds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "stereo_block.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::racetest {
namespace {

constexpr vst3::ParamID kApplications = 0;
constexpr vst3::ParamID kOverlaps = 2;
constexpr vst3::ParamID kProgram = 9;

double plain(const testhost::HostInstance& h, vst3::ParamID id) {
  vst3::IEditController* c = h.controller;
  return c->lpVtbl->normalizedParamToPlain(c, id, c->lpVtbl->getParamNormalized(c, id));
}

TEST(ProgramRace, SelectionsRaceTheProcessingSwitchAndTheAudioThread) {
  const testhost::SharedModule& module = testhost::SharedModule::Load(ZARNEK_TEST_MODULE_PATH);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  testhost::HostInstance h(module.Factory(), module.ClassId("Programs ABC").value());
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(48000, 128));

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<int> selections{0};
  std::thread audio([&] {
    testhost::StereoBlock block(128);
    host::Ref<host::ParameterChanges> changes;
    for (int i = 0; !stop.load(); ++i) {
      changes->Clear();
      if (i % 3 == 0) changes->Add(kProgram, i % 128, (i % 5) / 4.0);
      h.processor->lpVtbl->process(h.processor, block.Prepare(128, changes->Get()));
      blocks.fetch_add(1);
    }
  });
  std::thread controller([&] {
    for (int i = 0; !stop.load(); ++i) {
      h.controller->lpVtbl->setParamNormalized(h.controller, kProgram, (i % 3) / 2.0);
      selections.fetch_add(1);
    }
  });

  // State loads (which drop a pending choice) in the first half only: a load
  // also restores the test class's counters.
  host::MemoryStream saved;
  ASSERT_EQ(h.component->lpVtbl->getState(h.component, saved.Get()), vst3::kResultOk);
  // The second half goes on until both threads made progress after the last
  // load, so the counters it restored see applications again, however the
  // threads were scheduled.
  int blocksAtLastLoad = 0;
  int selectionsAtLastLoad = 0;
  for (int i = 0; i < 4000 || blocks.load() < blocksAtLastLoad + 500 ||
                  selections.load() < selectionsAtLastLoad + 2000;
       ++i) {
    h.processor->lpVtbl->setProcessing(h.processor, i % 2 == 0 ? 0 : 1);
    if (i < 2000 && i % 100 == 0) {
      host::MemoryStream load(saved.Bytes());
      h.component->lpVtbl->setState(h.component, load.Get());
      blocksAtLastLoad = blocks.load();
      selectionsAtLastLoad = selections.load();
    }
  }
  stop.store(true);
  audio.join();
  controller.join();

  EXPECT_EQ(plain(h, kOverlaps), 0);
  EXPECT_GT(plain(h, kApplications), 0);
  h.Stop();
}

// The main thread chooses a program while the audio thread processes block
// after block, then loads a state at once: the audio thread may be taking the
// choice up just then, and the loaded values must stand all the same. The
// saved state holds the default program (1) and no application; each trial
// chooses program 0 or 2, and after two more blocks nothing may have been
// applied over the load.
TEST(ProgramRace, AStateLoadedJustAfterAChoiceWinsOverTheAudioThread) {
  const testhost::SharedModule& module = testhost::SharedModule::Load(ZARNEK_TEST_MODULE_PATH);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  testhost::HostInstance h(module.Factory(), module.ClassId("Programs ABC").value());
  ASSERT_TRUE(h);
  host::MemoryStream saved;
  ASSERT_EQ(h.component->lpVtbl->getState(h.component, saved.Get()), vst3::kResultOk);
  ASSERT_TRUE(h.Start(48000, 32));

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    testhost::StereoBlock block(32);
    while (!stop.load()) {
      h.processor->lpVtbl->process(h.processor, block.Prepare(32));
      blocks.fetch_add(1);
    }
  });

  constexpr int kTrials = 20000;
  int overridden = 0;
  for (int i = 0; i < kTrials; ++i) {
    h.controller->lpVtbl->setParamNormalized(h.controller, kProgram, i % 2 == 0 ? 0.0 : 1.0);
    host::MemoryStream load(saved.Bytes());
    ASSERT_EQ(h.component->lpVtbl->setState(h.component, load.Get()), vst3::kResultOk);
    // The second block after the load started after it, so a choice still
    // pending would have been applied by then.
    const int after = blocks.load() + 2;
    while (blocks.load() < after) std::this_thread::yield();
    if (plain(h, kProgram) != 1 || plain(h, kApplications) != 0) ++overridden;
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(overridden, 0) << "of " << kTrials << " loads";
  h.Stop();
}

}  // namespace
}  // namespace zarnek::racetest
