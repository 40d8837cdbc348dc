// Instances created and released on two threads while a third dispatches by
// handle id to whichever ids exist: a call either finds a live instance and
// keeps it alive until it returns, or finds nothing. ThreadSanitizer checks
// that no call touches a freed wrapper and that the tables are published
// safely.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bridge/component_object.h"
#include "bridge/create_instance.h"
#include "bridge/dispatch.h"
#include "fake_host.h"
#include "race_plugin.h"

namespace sondrel::racetest {
namespace {

using bridge::ComponentObject;

TEST(LifetimeRace, CreateAndReleaseOnTwoThreadsWhileAThirdDispatches) {
  const vst3::TUID cid = RegisterGain();
  std::atomic<std::uint64_t> newestId{0};
  std::atomic<bool> done{false};
  std::atomic<int> creators{2};
  constexpr int kPerThread = 300;

  auto creator = [&] {
    for (int i = 0; i < kPerThread; ++i) {
      auto* object = reinterpret_cast<ComponentObject*>(BridgeCreateInstance(vst3::AsChar8(cid)));
      ASSERT_NE(object, nullptr);
      std::uint64_t id = object->handleId;
      std::uint64_t seen = newestId.load();
      while (seen < id && !newestId.compare_exchange_weak(seen, id)) {
      }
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
      std::uint64_t newest = newestId.load();
      for (std::uint64_t id = newest > 8 ? newest - 8 : 1; id <= newest + 1; ++id) {
        bridge::BridgeEditControllerSetParamNormalized(id, 0, 0.25);
        bridge::BridgeEditControllerGetParamNormalized(id, 0);
        bridge::BridgeEditControllerGetParameterInfo(id, 1, &info);
        bridge::BridgeEditControllerGetParamStringByValue(id, 0, 0.5, text);
        bridge::BridgeComponentGetBusCount(id, 0, 0);
        bridge::BridgeAudioProcess(id, block.prepare(64));
        ++calls;
      }
    }
    done.store(true);
  };

  std::thread a(creator);
  std::thread b(creator);
  std::thread c(dispatcher);
  a.join();
  b.join();
  c.join();
  EXPECT_TRUE(done.load());
  std::uint64_t last = newestId.load();
  EXPECT_GE(last, 2u * kPerThread);
  // Every instance was released: none of their ids answers any more.
  for (std::uint64_t id = last > 2 * kPerThread ? last - 2 * kPerThread : 1; id <= last; ++id) {
    ASSERT_EQ(bridge::BridgeEditControllerGetParameterCount(id), 0) << id;
  }
}

}  // namespace
}  // namespace sondrel::racetest
