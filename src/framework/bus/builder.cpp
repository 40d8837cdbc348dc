/*
 * Collects buses and caller errors through chained calls, then turns them into a checked layout.
 * The With methods only append, so a bad channel count stays unnoticed until Validate runs. Build
 * validates first and then copies the collected layout, leaving the builder usable for further
 * calls. BuildOrThrow sits on top of Build and turns a failure into an exception, which
 * EffectStereo relies on for its fixed layout.
 */
#include "framework/bus/builder.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "base/format.h"
#include "framework/bus/errors.h"

namespace zarnek::bus {
namespace {

// MIDI channels of an event bus.
constexpr std::int32_t kEventBusChannels = 16;

}  // namespace

// Buses keep the order of the calls, and that order later decides their index within a direction.
Builder& Builder::WithAudioInput(std::string name, std::int32_t channelCount) {
  config_.audioBuses_.push_back(
      Info::NewLive(MediaTypeAudio, DirectionInput, channelCount, std::move(name), TypeMain));
  return *this;
}

Builder& Builder::WithAudioOutput(std::string name, std::int32_t channelCount) {
  config_.audioBuses_.push_back(
      Info::NewLive(MediaTypeAudio, DirectionOutput, channelCount, std::move(name), TypeMain));
  return *this;
}

Builder& Builder::WithStereoInput(std::string name) { return WithAudioInput(std::move(name), 2); }

Builder& Builder::WithStereoOutput(std::string name) { return WithAudioOutput(std::move(name), 2); }

Builder& Builder::WithAuxInput(std::string name, std::int32_t channelCount) {
  config_.audioBuses_.push_back(
      Info::NewLive(MediaTypeAudio, DirectionInput, channelCount, std::move(name), TypeAux));
  return *this;
}

Builder& Builder::WithAuxOutput(std::string name, std::int32_t channelCount) {
  config_.audioBuses_.push_back(
      Info::NewLive(MediaTypeAudio, DirectionOutput, channelCount, std::move(name), TypeAux));
  return *this;
}

// Event buses go into a list of their own, so they are numbered apart from the audio buses.
Builder& Builder::WithEventInput(std::string name) {
  config_.eventBuses_.push_back(
      Info::NewLive(MediaTypeEvent, DirectionInput, kEventBusChannels, std::move(name), TypeMain));
  return *this;
}

Builder& Builder::WithEventOutput(std::string name) {
  config_.eventBuses_.push_back(
      Info::NewLive(MediaTypeEvent, DirectionOutput, kEventBusChannels, std::move(name), TypeMain));
  return *this;
}

Builder& Builder::Err(base::Error err) {
  // An empty error is dropped, so the result of a check can be passed in without testing it first.
  if (err) errs_.push_back(std::move(err));
  return *this;
}

base::Error Builder::Validate() const {
  // Errors recorded through Err hide any layout problem, because nothing below runs while the list
  // is not empty.
  if (!errs_.empty()) return base::Error::Wrap("builder errors", base::Error::Join(errs_));

  bool hasMainOutput = false;
  for (const auto* buses : {&config_.audioBuses_, &config_.eventBuses_}) {
    for (const Info& info : *buses) {
      // An auxiliary output does not count, but a main event output is enough even when the layout
      // has no audio bus.
      hasMainOutput =
          hasMainOutput || (info.direction == DirectionOutput && info.busType == TypeMain);
    }
  }
  if (!hasMainOutput) return ErrNoMainOutputBus;

  // Only audio counts need checking, as event buses get the fixed 16. The first bad bus in
  // insertion order is reported, and the sentinel error is attached as the cause beside the
  // detailed text.
  for (const Info& info : config_.audioBuses_) {
    if (info.channelCount <= 0) {
      return base::Error::WithCause(std::string(ErrInvalidChannelCount.message) + " " +
                                        std::to_string(info.channelCount) + " for bus " +
                                        base::Quote(info.name),
                                    ErrInvalidChannelCount);
    }
    // The limit itself is allowed: 32 channels pass and 33 fail.
    if (info.channelCount > kMaxChannelCount) {
      return base::Error::WithCause(
          std::string(ErrChannelCountTooHigh.message) + ": " + std::to_string(info.channelCount) +
              " exceeds " + std::to_string(kMaxChannelCount) + " for bus " + base::Quote(info.name),
          ErrChannelCountTooHigh);
    }
  }
  return {};
}

base::Result<Configuration> Builder::Build() const {
  if (base::Error err = Validate()) return err;
  // Each built layout switches its buses on its own.
  Configuration config = config_;
  // Copying the configuration copies shared pointers to the active flags. Without this step,
  // switching a bus in one built layout would also switch it in the builder and in every other
  // layout built from it.
  config.unshareFlags();
  return config;
}

Configuration Builder::BuildOrThrow() const {
  base::Result<Configuration> built = Build();
  if (!built.Ok()) throw std::logic_error(built.error.Message());
  return std::move(built.value);
}

Configuration EffectStereo() {
  return NewBuilder().WithStereoInput("Stereo In").WithStereoOutput("Stereo Out").BuildOrThrow();
}

}  // namespace zarnek::bus
