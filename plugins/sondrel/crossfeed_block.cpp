// The block path of the crossfeed network. It gives exactly the numbers of `sample`: the
// one-pass kernel runs the same section recurrence on the same values in the same order,
// both paths side by side, and sends each frame through the ring and the mix as `sample`
// does, with the states in registers for the whole call.
#include <algorithm>

#include "crossfeed.h"
#include "dsp/biquad/kernels.h"

namespace sondrel::crossfeed {

void Crossfeed::selectKernels(biquad::registry::SIMDLevel ceiling) {
  crossMix_ = biquad::SelectKernels(ceiling).ProcessCrossMix;
}

void Crossfeed::allowWideRegisters(bool allow) {
  selectKernels(allow ? biquad::registry::kAVX2 : biquad::registry::kSSE2);
}

inline void Crossfeed::runPiece(const float* direct0, const float* in1, float* out0, float* out1,
                                std::size_t frames, float gd, float gc) {
  statesFinite_ =
      crossMix_(shape_, delay_, direct0, in1, out0, out1, frames, double{gd}, double{gc});
  // Often enough that a decaying state never nears the subnormal range, rarely enough
  // that short sub-blocks do not pay for it each time.
  unflushed_ += frames;
  if (unflushed_ >= kFlushFrames) {
    shape_.FlushDenormals();
    unflushed_ = 0;
  }
}

void Crossfeed::processBlock(const float* in0, const float* in1, float* out0, float* out1,
                             std::size_t frames, float gd, float gc) {
  // Output 0's direct term and path 1 take input 1 in the retained behaviour.
  const float* direct0 = retained_ ? in1 : in0;
  std::size_t at = 0;
  for (; frames - at > kFlushFrames; at += kFlushFrames) {
    runPiece(direct0 + at, in1 + at, out0 + at, out1 + at, kFlushFrames, gd, gc);
  }
  // A sub-block of the usual length is this one call.
  runPiece(direct0 + at, in1 + at, out0 + at, out1 + at, frames - at, gd, gc);
}

void Crossfeed::recover() {
  if (statesFinite_) return;
  shape_.Reset();
  for (auto& ring : history_) ring.fill(0.0f);
  statesFinite_ = true;
}

}  // namespace sondrel::crossfeed
