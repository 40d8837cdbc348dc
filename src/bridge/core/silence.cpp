/*
 * Walks the host's output buses and writes zero bytes over each non-null channel buffer, which
 * reads as 0.0 in float and double alike.
 */
#include "bridge/core/silence.h"

#include <cstddef>
#include <cstring>

#include "vst3/constants.h"

namespace zarnek::bridge {

void SilenceOutputs(const vst3::ProcessData* data) noexcept {
  if (data == nullptr || data->outputs == nullptr || data->numOutputs <= 0 ||
      data->numSamples <= 0) {
    return;
  }
  // Converted only after the check above, since a negative count would become a huge size.
  auto frames = static_cast<std::size_t>(data->numSamples);
  bool wide = data->symbolicSampleSize == vst3::kSample64;
  for (vst3::int32 b = 0; b < data->numOutputs; ++b) {
    const vst3::AudioBusBuffers& bus = data->outputs[b];
    // In VST3 the 32-bit and 64-bit channel arrays share a union, so this null test covers both.
    if (bus.numChannels <= 0 || bus.channelBuffers32 == nullptr) continue;
    for (vst3::int32 c = 0; c < bus.numChannels; ++c) {
      if (wide) {
        if (bus.channelBuffers64[c] != nullptr)
          std::memset(bus.channelBuffers64[c], 0, frames * sizeof(double));
      } else if (bus.channelBuffers32[c] != nullptr) {
        std::memset(bus.channelBuffers32[c], 0, frames * sizeof(float));
      }
    }
  }
}

}  // namespace zarnek::bridge
