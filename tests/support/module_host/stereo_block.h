// The audio buffers and the ProcessData record of one stereo block, as a host
// hands them to process.
#pragma once

#include <vector>

#include "vst3/event_interfaces.h"
#include "vst3/records.h"

namespace zarnek::testhost {

// Buffers and the ProcessData of one block with one stereo input and one
// stereo output bus.
struct StereoBlock {
  explicit StereoBlock(vst3::int32 maxFrames);
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;

  // Points the record at `frames` frames and the given parameter changes.
  vst3::ProcessData* Prepare(vst3::int32 frames, vst3::IParameterChanges* changes = nullptr);

  std::vector<float> in[2];
  std::vector<float> out[2];
  float* inPtr[2];
  float* outPtr[2];
  vst3::AudioBusBuffers inBus{};
  vst3::AudioBusBuffers outBus{};
  vst3::ProcessData data{};
};

}  // namespace zarnek::testhost
