// BaseProcessor's defaults and hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/process/context.h"

namespace zarnek::plugin {
namespace {

// The smallest complete processor: BaseProcessor plus ProcessAudio.
class Silent : public BaseProcessor {
 public:
  using BaseProcessor::BaseProcessor;
  void ProcessAudio(process::Context& ctx) override { ctx.Clear(); }
};

// Built without a layout, the processor falls back to one stereo audio input and one stereo audio
// output, both active, and no event output.
TEST(BaseProcessor, DefaultsToThePlainStereoLayout) {
  Silent p;
  bus::Configuration* buses = p.GetBuses();
  ASSERT_NE(buses, nullptr);
  EXPECT_EQ(buses->GetBusCount(bus::MediaTypeAudio, bus::DirectionInput), 1);
  EXPECT_EQ(buses->GetBusCount(bus::MediaTypeAudio, bus::DirectionOutput), 1);
  EXPECT_EQ(buses->GetBusCount(bus::MediaTypeEvent, bus::DirectionOutput), 0);
  const auto in = buses->GetBusInfo(bus::MediaTypeAudio, bus::DirectionInput, 0);
  const auto out = buses->GetBusInfo(bus::MediaTypeAudio, bus::DirectionOutput, 0);
  EXPECT_EQ(in->name, "Stereo In");
  EXPECT_EQ(out->name, "Stereo Out");
  EXPECT_EQ(in->channelCount, 2);
  EXPECT_TRUE(in->Active());
  EXPECT_TRUE(out->Active());
}

// The pointers are compared, not the contents: repeated GetBuses calls must hand out one object,
// and GetParameters must point at the registry that Parameters() refers to, so a parameter added
// through the reference shows up through the pointer.
TEST(BaseProcessor, KeepsTheGivenLayoutAndTheSameObjects) {
  Silent p(bus::NewBuilder().WithAudioInput("Mono", 1).WithAudioOutput("Out", 1).BuildOrThrow());
  EXPECT_EQ(p.GetBuses()->GetBusInfo(bus::MediaTypeAudio, bus::DirectionInput, 0)->name, "Mono");
  EXPECT_EQ(p.GetBuses(), p.GetBuses());
  EXPECT_EQ(p.GetParameters(), &p.Parameters());
  EXPECT_EQ(p.GetParameters()->Count(), 0);
}

// The sample rate reads 0 until Initialize stores one. With no hooks set, Initialize and both
// directions of SetActive must still report success.
TEST(BaseProcessor, WithoutHooksEverythingSucceeds) {
  Silent p;
  EXPECT_EQ(p.SampleRate(), 0);
  EXPECT_TRUE(p.Initialize(44100, 512).Ok());
  EXPECT_EQ(p.SampleRate(), 44100);
  EXPECT_TRUE(p.SetActive(true).Ok());
  EXPECT_TRUE(p.SetActive(false).Ok());
  EXPECT_EQ(p.GetLatencySamples(), 0);
  EXPECT_EQ(p.GetTailSamples(), 0);
}

TEST(BaseProcessor, InitializeStoresTheRateEvenWhenTheHookFails) {
  // Sentinel() is compared by address below, so the definition needs static storage and one fixed
  // identity.
  static constexpr base::ErrorDef ErrRate{"rate refused"};
  Silent p;
  std::vector<std::pair<double, int>> calls;
  p.OnInitialize([&](double rate, std::int32_t block) -> base::Error {
    calls.emplace_back(rate, block);
    return ErrRate;
  });
  // The hook's error comes back to the caller, yet the refused rate stays stored: SampleRate()
  // reads 96000 afterwards, not 0. A failed Initialize therefore cannot be recognised from the
  // rate.
  const base::Error err = p.Initialize(96000, 64);
  EXPECT_EQ(err.Sentinel(), &ErrRate);
  EXPECT_EQ(p.SampleRate(), 96000);
  EXPECT_EQ(calls, (std::vector<std::pair<double, int>>{{96000, 64}}));
}

TEST(BaseProcessor, DeactivationRunsResetBeforeTheActivationHook) {
  static constexpr base::ErrorDef ErrActive{"activation refused"};
  Silent p;
  std::vector<std::string> log;
  p.OnReset([&] { log.push_back("reset"); });
  p.OnSetActive([&](bool active) -> base::Error {
    log.push_back(active ? "on" : "off");
    // Only deactivation fails here, which shows two things at once: reset has already run when the
    // hook refuses, and the hook's error still becomes SetActive's result.
    return active ? base::Error() : base::Error(ErrActive);
  });
  EXPECT_TRUE(p.SetActive(true).Ok());
  EXPECT_EQ(log, (std::vector<std::string>{"on"}));
  EXPECT_EQ(p.SetActive(false).Sentinel(), &ErrActive);
  EXPECT_EQ(log, (std::vector<std::string>{"on", "reset", "off"}));
}

// The reset hook must not depend on an activation hook being present. It runs on the way down
// only, so the count is still 0 after SetActive(true).
TEST(BaseProcessor, ResetHookAloneRunsOnDeactivation) {
  Silent p;
  int resets = 0;
  p.OnReset([&] { ++resets; });
  EXPECT_TRUE(p.SetActive(true).Ok());
  EXPECT_EQ(resets, 0);
  EXPECT_TRUE(p.SetActive(false).Ok());
  EXPECT_EQ(resets, 1);
}

}  // namespace
}  // namespace zarnek::plugin
