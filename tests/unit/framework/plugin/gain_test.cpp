// A gain effect written against BaseProcessor: the whole plug-in side of a
// simple processor.
#include <gtest/gtest.h>

#include <vector>

#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/plugin.h"
#include "framework/process/context.h"
#include "framework/process/context_control.h"

namespace zarnek::plugin {
namespace {

// Multiplies input by one gain parameter with plain range 0 to 2 and default 1. The parameter is
// registered in the constructor and also kept as a shared pointer, so the audio path needs no
// registry lookup.
class GainProcessor : public BaseProcessor {
 public:
  GainProcessor() : BaseProcessor(bus::EffectStereo()) {
    gain_ = param::New(0, "Gain").Range(0, 2).Default(1).Build();
    // The error tests true when Add failed. A constructor has no result to return, so it throws.
    if (base::Error err = Parameters().Add(gain_)) throw std::logic_error(err.Message());
  }

  void ProcessAudio(process::Context& ctx) override {
    // Read once per block, so all channels and samples of that block use the same gain.
    const auto g = static_cast<float>(gain_->GetPlain());
    const std::size_t n = static_cast<std::size_t>(ctx.NumSamples());
    // Stops at the shorter channel list. Outputs without a matching input are not written.
    for (std::size_t c = 0; c < ctx.output.size() && c < ctx.input.size(); ++c) {
      for (std::size_t i = 0; i < n; ++i) ctx.output[c][i] = ctx.input[c][i] * g;
    }
  }

 private:
  std::shared_ptr<param::Parameter> gain_;
};

class GainPlugin : public Plugin {
 public:
  Info GetInfo() const override { return {"com.example.gain", "Gain", "1.0.0", "Example", "Fx"}; }
  std::unique_ptr<Processor> CreateProcessor() const override {
    return std::make_unique<GainProcessor>();
  }
};

TEST(GainProcessor, ScalesEachChannelByThePlainGain) {
  GainPlugin plugin;
  std::unique_ptr<Processor> processor = plugin.CreateProcessor();
  ASSERT_TRUE(processor->Initialize(48000, 4).Ok());
  ASSERT_TRUE(processor->SetActive(true).Ok());

  param::Registry* params = processor->GetParameters();
  ASSERT_EQ(params->Count(), 1);
  // Plain 0.5 on the range 0 to 2 is 0.25 normalized. The expected outputs are halved, so using
  // the normalized value by mistake would fail the test.
  params->Get(0)->SetPlain(0.5);

  std::vector<float> inL = {1, 2, 3, 4}, inR = {-1, -2, -3, -4}, outL(4), outR(4);
  auto ctx = process::NewContext(4, params);
  ASSERT_TRUE(ctx.Ok());
  const process::ContextControl core(*ctx.value);
  // The views refer to the vectors without owning them, so the vectors must outlive the
  // ProcessAudio call, and the results can be read from them directly.
  core.Input() = {process::ChannelView(inL), process::ChannelView(inR)};
  core.Output() = {process::ChannelView(outL), process::ChannelView(outR)};
  core.SetNumSamples(4);
  processor->ProcessAudio(*ctx.value);
  EXPECT_EQ(outL, (std::vector<float>{0.5f, 1, 1.5f, 2}));
  EXPECT_EQ(outR, (std::vector<float>{-0.5f, -1, -1.5f, -2}));
  EXPECT_EQ(processor->GetBuses()->GetBusCount(bus::MediaTypeAudio, bus::DirectionInput), 1);
  EXPECT_EQ(plugin.GetInfo().name, "Gain");
}

}  // namespace
}  // namespace zarnek::plugin
