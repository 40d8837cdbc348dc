// "Rounding Probe": output c = the 32-bit rounding of input c divided by 3 in
// 64 bits. The result depends on the rounding mode and on whether subnormal
// inputs are flushed, so host tests can see the environment the DSP runs in.
#include <algorithm>
#include <memory>

#include "framework/plugin/base_processor.h"
#include "framework/process/context.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

class RoundingProbeProcessor final : public plugin::BaseProcessor {
 public:
  void ProcessAudio(process::Context& context) override {
    auto channels = std::min(context.input.size(), context.output.size());
    for (std::size_t c = 0; c < channels; ++c) {
      auto in = context.input[c];
      auto out = context.output[c];
      for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) {
        out[i] = static_cast<float>(static_cast<double>(in[i]) / 3.0);
      }
    }
  }
};

class RoundingProbe final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "rounding-probe", "Rounding Probe", "1.0.0", "Zarnek",
            "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<RoundingProbeProcessor>();
  }
};

std::shared_ptr<const plugin::Plugin> makeRoundingProbe() {
  return std::make_shared<RoundingProbe>();
}
ZARNEK_TEST_CLASS(makeRoundingProbe)

}  // namespace
}  // namespace zarnek::testmodule
