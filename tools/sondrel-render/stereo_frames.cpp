/*
 * Converts between interleaved stereo and separate channel buffers; the __restrict pointers
 * require that the buffers do not overlap.
 */
#include "stereo_frames.h"

namespace sondrel::render {

namespace {
constexpr size_t kGroup = 4;
}  // namespace

void SplitFrames(const float* __restrict interleaved, float* __restrict left,
                 float* __restrict right, size_t n) {
  size_t i = 0;
  // Only whole groups run here, and the loop after it takes the rest: with 10 frames, 0 to 7 go in
  // groups and 8 and 9 singly.
  for (; i + kGroup <= n; i += kGroup) {
    for (size_t k = i; k < i + kGroup; ++k) {
      left[k] = interleaved[2 * k];
      right[k] = interleaved[2 * k + 1];
    }
  }
  for (; i < n; ++i) {
    left[i] = interleaved[2 * i];
    right[i] = interleaved[2 * i + 1];
  }
}

void JoinFrames(const float* __restrict left, const float* __restrict right,
                float* __restrict interleaved, size_t n) {
  size_t i = 0;
  // Same split into groups and remainder as in SplitFrames.
  for (; i + kGroup <= n; i += kGroup) {
    for (size_t k = i; k < i + kGroup; ++k) {
      interleaved[2 * k] = left[k];
      interleaved[2 * k + 1] = right[k];
    }
  }
  for (; i < n; ++i) {
    interleaved[2 * i] = left[i];
    interleaved[2 * i + 1] = right[i];
  }
}

}  // namespace sondrel::render
