// Assembles and validates a bus layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "framework/bus/bus.h"

namespace zarnek::bus {

class Builder {
 public:
  // Each adds one main bus, active and active by default; nothing is checked
  // until Validate.
  Builder& WithAudioInput(std::string name, std::int32_t channelCount);
  Builder& WithAudioOutput(std::string name, std::int32_t channelCount);
  Builder& WithStereoInput(std::string name);
  Builder& WithStereoOutput(std::string name);
  // Auxiliary audio buses (a side chain, extra outputs).
  Builder& WithAuxInput(std::string name, std::int32_t channelCount);
  Builder& WithAuxOutput(std::string name, std::int32_t channelCount);
  // Main event buses of 16 MIDI channels.
  Builder& WithEventInput(std::string name);
  Builder& WithEventOutput(std::string name);
  // Records an error of the caller's, reported first by Validate.
  Builder& Err(base::Error err);

  // In order, stopping at the first failure: collected errors ("builder
  // errors: ..."), a main output bus (audio first, then event), each audio
  // bus's channel count in 1..32.
  base::Error Validate() const;
  base::Result<Configuration> Build() const;
  // Build for layouts that are fixed in code: an invalid one throws
  // std::logic_error with the validation message.
  Configuration BuildOrThrow() const;

 private:
  Configuration config_;
  std::vector<base::Error> errs_;
};

inline Builder NewBuilder() { return Builder(); }

// The stereo effect layout: main audio buses "Stereo In" and "Stereo Out" of
// 2 channels each, active, each call with flags of its own.
Configuration EffectStereo();

}  // namespace zarnek::bus
