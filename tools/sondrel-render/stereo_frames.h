// Interleaved stereo frames to and from the two channel buffers the plug-in
// takes, in groups of four frames that compilers turn into vector shuffles.
#pragma once

#include <cstddef>

namespace sondrel::render {

// `n` frames of `interleaved` into `left` and `right`.
void SplitFrames(const float* interleaved, float* left, float* right, size_t n);
// `n` frames of `left` and `right` into `interleaved`.
void JoinFrames(const float* left, const float* right, float* interleaved, size_t n);

}  // namespace sondrel::render
