// "Outside Gain": a stereo effect with one parameter, the gain, and the
// module's entry code; the whole plug-in in one source file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "zarnek/module.h"
#include "zarnek/plugin.h"

namespace outside {

using namespace zarnek;

constexpr std::uint32_t kGainID = 0;

class Gain final : public plugin::BaseProcessor {
 public:
  Gain() : BaseProcessor(bus::EffectStereo()) {
    gain_ = param::New(kGainID, "Gain").Range(0, 1).Default(0.5).Build();
    if (base::Error err = Parameters().Add(gain_)) throw std::logic_error(err.Message());
  }

  // Every output channel is its input times the gain; an output without an
  // input is silent.
  void ProcessAudio(process::Context& ctx) override {
    const auto gain = static_cast<float>(gain_->GetPlain());
    const auto frames = static_cast<std::size_t>(ctx.NumSamples());
    for (std::size_t c = 0; c < ctx.output.size(); ++c) {
      process::ChannelView out = ctx.output[c];
      const std::size_t n = std::min(frames, out.size());
      if (c >= ctx.input.size()) {
        std::fill_n(out.begin(), n, 0.0f);
        continue;
      }
      process::ChannelView in = ctx.input[c];
      for (std::size_t i = 0; i < n && i < in.size(); ++i) out[i] = in[i] * gain;
    }
  }

 private:
  std::shared_ptr<param::Parameter> gain_;
};

// The class ID is derived from the ID string: never change it once shipped.
std::shared_ptr<const plugin::Plugin> GainClass() {
  return plugin::MakePlugin<Gain>(
      {"example.audio.outside-gain", "Outside Gain", "1.0.0", "Example Audio", "Fx"});
}

}  // namespace outside

ZARNEK_MODULE(outside::GainClass)
