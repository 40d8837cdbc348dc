// Audio on one thread while the controller thread sets, reads and formats
// parameters and swaps the component handler, as a host does during
// playback. ThreadSanitizer checks every handoff between the two.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "bridge/abi/component_object.h"
#include "bridge/dispatch/create_instance.h"
#include "bridge/dispatch/dispatch.h"
#include "host/component_handler.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "race_plugin.h"
#include "stereo_block.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::racetest {
namespace {

TEST(AudioControllerRace, ProcessWhileTheControllerWorks) {
  vst3::IComponent* component = CreateProcessing(RegisterGain());
  ASSERT_NE(component, nullptr);
  // The Bridge functions find the instance by this number, not by pointer, so the ID is read once
  // here and shared by both threads.
  std::uint64_t id = reinterpret_cast<bridge::ComponentObject*>(component)->handleId;

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    testhost::StereoBlock block(256);
    host::Ref<host::ParameterChanges> changes;
    for (int i = 0; i < 256; ++i) block.in[0][static_cast<std::size_t>(i)] = 0.5f;
    // Runs until stop is set and 200 blocks are done. If the controller loop ends after 50 blocks,
    // the audio thread still processes 150 more, so the minimum checked below does not depend on
    // scheduling.
    while (!stop.load() || blocks.load() < 200) {
      // The same list is reused for each block; without Clear the points of earlier blocks would
      // pile up in it.
      changes->Clear();
      changes->Append(1, 17, 0.5);
      changes->Append(0, 100, 0.75);
      EXPECT_EQ(bridge::BridgeAudioProcess(id, block.Prepare(256, changes->Get())),
                vst3::kResultOk);
      blocks.fetch_add(1);
    }
  });

  host::Ref<host::ComponentHandler> first;
  host::Ref<host::ComponentHandler> second;
  vst3::ParameterInfo info;
  vst3::char16 text[128];
  double value = 0;
  for (int i = 0; i < 2000; ++i) {
    // Covers both ends of the range: i = 100 gives 1.0 and i = 101 starts again at 0. As 101 is
    // not a multiple of 3, each parameter ID meets all the values in turn.
    double v = (i % 101) / 100.0;
    bridge::BridgeEditControllerSetParamNormalized(id, static_cast<vst3::ParamID>(i % 3), v);
    bridge::BridgeEditControllerGetParamNormalized(id, static_cast<vst3::ParamID>(i % 3));
    bridge::BridgeEditControllerGetParamStringByValue(id, 0, v, text);
    // Parses the text the call before it wrote, so the two must stay in this order; on the first
    // pass the buffer holds nothing else.
    bridge::BridgeEditControllerGetParamValueByString(id, 0, text, &value);
    bridge::BridgeEditControllerGetParameterInfo(id, i % 3, &info);
    bridge::BridgeEditControllerNormalizedParamToPlain(id, 1, v);
    // Odd passes install first, even ones second, so the handler changes each time; every seventh
    // pass also removes it at once.
    bridge::BridgeEditControllerSetComponentHandler(id, (i % 2) ? first->Get() : second->Get());
    if (i % 7 == 0) bridge::BridgeEditControllerSetComponentHandler(id, nullptr);
  }
  // The audio thread uses the instance through its ID, so it has to be joined before the instance
  // is stopped and released.
  stop.store(true);
  audio.join();

  EXPECT_GE(blocks.load(), 200);
  bridge::BridgeAudioSetProcessing(id, 0);
  bridge::BridgeComponentSetActive(id, 0);
  component->lpVtbl->release(component);
  // The loop ends with a handler installed: i = 1999 is odd and 1999 % 7 is 4, so first stays set.
  // Its count falls back to the local reference alone only when the released instance lets go of
  // it.
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(second->RefCount(), 1u);
}

// The same traffic through the built crossfeed module: Model changes from the
// controller reach the audio thread through the parameter and its revision.
class CrossfeedRace : public ::testing::TestWithParam<const char*> {};

TEST_P(CrossfeedRace, ProcessWhileTheControllerWorks) {
  const testhost::SharedModule& module = testhost::SharedModule::Load(SONDREL_MODULE_PATH);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  auto cid = module.ClassId(GetParam());
  ASSERT_TRUE(cid.has_value());
  testhost::HostInstance h(module.Factory(), *cid);
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(48000, 256));

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    testhost::StereoBlock block(256);
    host::Ref<host::ParameterChanges> changes;
    for (int i = 0; i < 256; ++i) block.in[1][static_cast<std::size_t>(i)] = 0.25f;
    while (!stop.load() || blocks.load() < 200) {
      changes->Clear();
      // The value follows the block count from 0 to 0.9 and lands at frame 64, inside the block,
      // while the controller loop sets the same parameter from its side.
      changes->Append(0, 64, (blocks.load() % 10) / 10.0);
      EXPECT_EQ(h.processor->lpVtbl->process(h.processor, block.Prepare(256, changes->Get())),
                vst3::kResultOk);
      blocks.fetch_add(1);
    }
  });

  host::Ref<host::ComponentHandler> handler;
  vst3::IEditController* e = h.controller;
  vst3::char16 text[128];
  vst3::ParameterInfo info;
  for (int i = 0; i < 1000; ++i) {
    auto id = static_cast<vst3::ParamID>(i % 3);
    double v = (i % 11) / 10.0;
    e->lpVtbl->setParamNormalized(e, id, v);
    e->lpVtbl->getParamNormalized(e, id);
    e->lpVtbl->getParamStringByValue(e, id, v, text);
    e->lpVtbl->getParameterInfo(e, i % 3, &info);
    // One pass in four clears the handler; the others set the same one, so it is also replaced by
    // itself.
    e->lpVtbl->setComponentHandler(e, (i % 4) ? handler->Get() : nullptr);
  }
  stop.store(true);
  audio.join();
  h.Stop();
  EXPECT_GE(blocks.load(), 200);
}

INSTANTIATE_TEST_SUITE_P(Classes, CrossfeedRace, ::testing::Values("Sondrel", "Sondrel (Retained)"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so "Sondrel
                           // (Retained)" cannot serve as one. Names must also be unique: another
                           // class without "Retained" would clash with "Standard".
                           return std::string(info.param).find("Retained") != std::string::npos
                                      ? "Retained"
                                      : "Standard";
                         });

}  // namespace
}  // namespace zarnek::racetest
