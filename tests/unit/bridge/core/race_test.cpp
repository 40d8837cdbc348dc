// The audio thread processes while the main thread switches buses and sets
// parameters, as a host may during playback; ThreadSanitizer checks the
// handoffs (bus flags, parameter values, the event queues).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core_fixture.h"

namespace zarnek::coretest {
namespace {

// Echoes a note per sub-block; told of controller changes on the main thread.
class EchoProcessor : public plugin::BaseProcessor, public plugin::ControllerParameterProcessor {
 public:
  EchoProcessor() : BaseProcessor(StereoWithNotesOut()) {
    Parameters().Add(param::New(kGain, "Gain").Build());
    Parameters().Add(param::New(kMix, "Mix").Build());
  }
  void ProcessAudio(process::Context& ctx) override {
    for (std::size_t ch = 0; ch < ctx.output.size() && ch < ctx.input.size(); ++ch) {
      for (std::size_t i = 0; i < ctx.output[ch].size(); ++i) ctx.output[ch][i] = ctx.input[ch][i];
    }
    gainSeen += ctx.Param(kGain);
    ctx.AddOutputEvent(midi::NewNoteOn(0, 60, 100));
  }
  void ControllerParameterChanged(std::uint32_t, double) override { controllerCalls.fetch_add(1); }

  double gainSeen = 0;
  std::atomic<int> controllerCalls{0};
};

TEST(CoreRace, ProcessWhileBusesAndParametersChange) {
  auto owned = std::make_unique<EchoProcessor>();
  EchoProcessor* proc = owned.get();
  std::unique_ptr<bridge::ComponentImpl> core = bridge::NewComponent(std::move(owned));
  ASSERT_TRUE(core->Initialize(nullptr).Ok());
  vst3::ProcessSetup setup = SetupRecord(256, 48000);
  ASSERT_TRUE(core->SetupProcessing(&setup).Ok());
  ASSERT_TRUE(core->SetActive(true).Ok());
  ASSERT_TRUE(core->SetProcessing(true).Ok());

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    HostBlock block(256);
    AddQueue(*block.changes, kGain, {{0, 0.25}, {128, 0.75}});
    block.inputEvents->Events() = {HostNoteOn(10, 0, 60, 0.5f), HostNoteOff(200, 0, 60, 0.0f)};
    while (!stop.load() || blocks.load() < 200) {
      block.outputEvents->Events().clear();
      EXPECT_TRUE(core->Process(&block.data).Ok());
      blocks.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    bool on = i % 2 == 0;
    EXPECT_TRUE(core->ActivateBus(bus::MediaTypeAudio, bus::DirectionOutput, 0, on).Ok());
    EXPECT_TRUE(core->ActivateBus(bus::MediaTypeEvent, bus::DirectionOutput, 0, on).Ok());
    EXPECT_TRUE(core->SetParamNormalized(kMix, (i % 10) / 10.0).Ok());
    (void)core->GetParamNormalized(kGain);
  }
  stop.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), 200);
  EXPECT_EQ(proc->controllerCalls.load(), 2000);
  EXPECT_GT(proc->gainSeen, 0);
}

// A host that deactivates while its audio thread still processes breaks the
// call order, but must not corrupt the instance: each block either renders
// (outputs follow the inputs) or, when it meets the deactivation clearing the
// queues, is silenced; neither side waits, and ThreadSanitizer sees no race
// on the queues or counts.
TEST(CoreRace, DeactivationWhileProcessingNeverSharesTheBlockStorage) {
  auto owned = std::make_unique<EchoProcessor>();
  std::unique_ptr<bridge::ComponentImpl> core = bridge::NewComponent(std::move(owned));
  ASSERT_TRUE(core->Initialize(nullptr).Ok());
  vst3::ProcessSetup setup = SetupRecord(128, 48000);
  ASSERT_TRUE(core->SetupProcessing(&setup).Ok());
  ASSERT_TRUE(core->SetActive(true).Ok());
  ASSERT_TRUE(core->SetProcessing(true).Ok());

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<int> oddBlocks{0};
  std::thread audio([&] {
    HostBlock block(128);
    for (std::size_t i = 0; i < 128; ++i) block.In(0, 0)[i] = block.In(0, 1)[i] = 0.5f;
    AddQueue(*block.changes, kGain, {{0, 0.25}, {64, 0.75}});
    block.inputEvents->Events() = {HostNoteOn(10, 0, 60, 0.5f)};
    while (!stop.load() || blocks.load() < 200) {
      block.outputEvents->Events().clear();
      block.Out(0, 0).assign(128, 9.0f);
      EXPECT_TRUE(core->Process(&block.data).Ok());
      float first = block.Out(0, 0)[0];
      if (first != 0.5f && first != 0.0f) oddBlocks.fetch_add(1);
      blocks.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    EXPECT_TRUE(core->SetActive(i % 2 == 0 ? false : true).Ok());
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(oddBlocks.load(), 0) << "a block was neither rendered nor silenced";
  ASSERT_TRUE(core->SetActive(false).Ok());
  process::Context& ctx = core->CurrentContext();
  EXPECT_FALSE(ctx.HasParameterChanges());
  EXPECT_TRUE(ctx.Events().Input().IsEmpty());
  EXPECT_TRUE(ctx.Events().Output().IsEmpty());
}

}  // namespace
}  // namespace zarnek::coretest
