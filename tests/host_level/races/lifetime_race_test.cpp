// Instances created and released on two threads while a third dispatches by
// handle id to the latest ids: a call either finds a live instance and keeps
// it alive until it returns, or finds nothing, also when the id's slot already
// serves a newer instance. ThreadSanitizer checks
// that no call touches a freed wrapper and that the tables are published
// safely.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bridge/abi/component_object.h"
#include "bridge/dispatch/create_instance.h"
#include "bridge/dispatch/dispatch.h"
#include "host/parameter_changes.h"
#include "race_plugin.h"
#include "stereo_block.h"
#include "vst3/component_interfaces.h"

namespace zarnek::racetest {
namespace {

using bridge::ComponentObject;

TEST(LifetimeRace, CreateAndReleaseOnTwoThreadsWhileAThirdDispatches) {
  const vst3::TUID cid = RegisterGain();
  // The latest ids the creators handed out, live or already released; ids are
  // not consecutive, so the dispatcher reads them from here.
  constexpr std::size_t kRecent = 16;
  std::atomic<std::uint64_t> recentIds[kRecent] = {};
  std::atomic<std::size_t> issued{0};
  std::atomic<bool> done{false};
  std::atomic<int> creators{2};
  constexpr int kPerThread = 300;
  std::vector<std::uint64_t> ids[2];

  auto creator = [&](int which) {
    for (int i = 0; i < kPerThread; ++i) {
      auto* object =
          reinterpret_cast<ComponentObject*>(bridge::BridgeCreateInstance(vst3::AsChar8(cid)));
      ASSERT_NE(object, nullptr);
      std::uint64_t id = object->handleId;
      ids[which].push_back(id);
      recentIds[issued.fetch_add(1) % kRecent].store(id);
      auto* component = reinterpret_cast<vst3::IComponent*>(object);
      component->lpVtbl->initialize(component, nullptr);
      if (i % 3 == 0) {
        vst3::ProcessSetup setup{0, 0, 64, 48000};
        bridge::BridgeAudioSetupProcessing(id, &setup);
      }
      component->lpVtbl->release(component);
    }
    creators.fetch_sub(1);
  };

  auto dispatcher = [&] {
    testhost::StereoBlock block(64);
    vst3::ParameterInfo info;
    vst3::char16 text[128];
    std::uint64_t calls = 0;
    while (creators.load() > 0 || calls == 0) {
      for (const std::atomic<std::uint64_t>& recent : recentIds) {
        std::uint64_t id = recent.load();
        bridge::BridgeEditControllerSetParamNormalized(id, 0, 0.25);
        bridge::BridgeEditControllerGetParamNormalized(id, 0);
        bridge::BridgeEditControllerGetParameterInfo(id, 1, &info);
        bridge::BridgeEditControllerGetParamStringByValue(id, 0, 0.5, text);
        bridge::BridgeComponentGetBusCount(id, 0, 0);
        bridge::BridgeAudioProcess(id, block.Prepare(64));
        ++calls;
      }
    }
    done.store(true);
  };

  std::thread a(creator, 0);
  std::thread b(creator, 1);
  std::thread c(dispatcher);
  a.join();
  b.join();
  c.join();
  EXPECT_TRUE(done.load());
  EXPECT_EQ(issued.load(), 2u * kPerThread);
  // Every instance was released: none of their ids answers any more, although
  // their slots serve later instances.
  for (const std::vector<std::uint64_t>& list : ids) {
    for (std::uint64_t id : list) {
      ASSERT_EQ(bridge::BridgeEditControllerGetParameterCount(id), 0) << id;
    }
  }
}

// A block's handle lookup is also its claim on the block storage, the same
// claim a deactivation takes to clear the storage: a host that deactivates
// through the interface while its audio thread processes gets blocks that
// are rendered or silenced, never storage shared by both threads.
TEST(LifetimeRace, DeactivationThroughTheInterfaceWhileProcessing) {
  vst3::IComponent* component = CreateProcessing(RegisterGain());
  ASSERT_NE(component, nullptr);
  const std::uint64_t id = reinterpret_cast<ComponentObject*>(component)->handleId;
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    testhost::StereoBlock block(64);
    host::Ref<host::ParameterChanges> changes;
    changes->Append(0, 0, 0.25);
    changes->Append(0, 32, 0.75);
    while (!stop.load() || blocks.load() < 200) {
      EXPECT_EQ(bridge::BridgeAudioProcess(id, block.Prepare(64, changes->Get())), vst3::kResultOk);
      blocks.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) bridge::BridgeComponentSetActive(id, i % 2 == 0 ? 0 : 1);
  stop.store(true);
  audio.join();
  component->lpVtbl->release(component);
}

}  // namespace
}  // namespace zarnek::racetest
