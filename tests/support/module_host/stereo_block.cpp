/*
 * Allocates the channel buffers once, then refills a single ProcessData record for each block that
 * points at them.
 */
#include "stereo_block.h"

namespace zarnek::testhost {

StereoBlock::StereoBlock(vst3::int32 maxFrames) {
  for (int c = 0; c < 2; ++c) {
    in[c].assign(static_cast<std::size_t>(maxFrames), 0.0f);
    out[c].assign(static_cast<std::size_t>(maxFrames), 0.0f);
    // Taken after assign, which allocates the storage; resizing a vector later would leave this
    // pointer stale.
    inPtr[c] = in[c].data();
    outPtr[c] = out[c].data();
  }
  inBus.numChannels = 2;
  inBus.channelBuffers32 = inPtr;
  outBus.numChannels = 2;
  outBus.channelBuffers32 = outPtr;
}

vst3::ProcessData* StereoBlock::Prepare(vst3::int32 frames, vst3::IParameterChanges* changes) {
  // Clears what the previous block left, so fields not set below are zero or null.
  data = {};
  data.processMode = 0;
  data.symbolicSampleSize = 0;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  return &data;
}

}  // namespace zarnek::testhost
