#include "midi_mapping/midi_gain.h"

#include <algorithm>
#include <stdexcept>

#include "zarnek/plugin.h"

namespace zarnek::examples {
namespace {

// The host's numbers for the controllers this example answers to.
constexpr std::int16_t kVolumeController = 7;
constexpr std::int16_t kPitchBend = 129;

bus::Configuration layout() {
  return bus::NewBuilder()
      .WithStereoInput("Stereo In")
      .WithStereoOutput("Stereo Out")
      .WithEventInput("MIDI In")
      .BuildOrThrow();
}

class MidiGain final : public plugin::BaseProcessor, public plugin::MIDIControllerMapper {
 public:
  MidiGain() : BaseProcessor(layout()) {
    gain_ = param::New(kMidiGainID, "Gain").Range(0, 1).Default(1).Build();
    // Pitch bend rests in the middle, so the balance does too.
    balance_ = param::New(kMidiBalanceID, "Balance").Range(-1, 1).Default(0).Build();
    if (base::Error err = Parameters().Add({gain_, balance_})) {
      throw std::logic_error(err.Message());
    }
  }

  // The host turns the controllers into changes of these parameters, at the
  // events' sample positions; the processor itself reads no MIDI.
  std::optional<std::uint32_t> MIDIControllerAssignment(std::int32_t busIndex, std::int16_t channel,
                                                        std::int16_t controller) override {
    if (busIndex != 0 || channel != 0) return std::nullopt;
    if (controller == kVolumeController) return kMidiGainID;
    if (controller == kPitchBend) return kMidiBalanceID;
    return std::nullopt;
  }

  void ProcessAudio(process::Context& ctx) override {
    const double gain = gain_->GetPlain();
    const double balance = balance_->GetPlain();
    // Left fades as the balance moves right, and the other way round.
    const float channelGain[2] = {static_cast<float>(gain * std::min(1.0, 1.0 - balance)),
                                  static_cast<float>(gain * std::min(1.0, 1.0 + balance))};
    const auto frames = static_cast<std::size_t>(ctx.NumSamples());
    for (std::size_t c = 0; c < ctx.output.size() && c < 2; ++c) {
      process::ChannelView out = ctx.output[c];
      const bool hasInput = c < ctx.input.size();
      for (std::size_t i = 0; i < frames && i < out.size(); ++i) {
        out[i] = hasInput && i < ctx.input[c].size() ? ctx.input[c][i] * channelGain[c] : 0.0f;
      }
    }
  }

 private:
  std::shared_ptr<param::Parameter> gain_;
  std::shared_ptr<param::Parameter> balance_;
};

}  // namespace

std::shared_ptr<const plugin::Plugin> MIDIMappingExample() {
  return plugin::MakePlugin<MidiGain>(
      {"com.velloran.examples.midi-mapping", "Example MIDI Mapping", "1.0.0", "Velloran", "Fx"});
}

}  // namespace zarnek::examples
