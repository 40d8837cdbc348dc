// The examples' audio path: every output channel is its input channel times
// one gain; an output without an input is silent.
#pragma once

#include <algorithm>
#include <cstddef>

#include "framework/process/context.h"

namespace zarnek::examples {

inline void ApplyGain(process::Context& ctx, float gain) {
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

}  // namespace zarnek::examples
