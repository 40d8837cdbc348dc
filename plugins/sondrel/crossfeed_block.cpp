// The block path of the crossfeed network. It gives exactly the numbers of `sample`: the
// kernels run the same section recurrence on the same values in the same order, both
// paths side by side. Every run filters, delays and mixes each frame in one pass with the
// states in registers: short runs straight through the ring, long ones through a line into
// which the ring is unrolled before the run and from which it is taken back after it.
#include <algorithm>
#include <cstring>

#include "crossfeed.h"
#include "dsp/biquad/kernels.h"

namespace sondrel::crossfeed {
namespace {

// v mod length without a division in the usual case, v below twice the length.
std::size_t wrapIndex(std::size_t v, std::size_t length) {
  if (v < length) return v;
  v -= length;
  return v < length ? v : v % length;
}

// Runs this long and longer go through the line, whose kernel has no ring to wrap; shorter
// runs do not repay copying the ring in and out.
constexpr std::size_t kMinLineFrames = 128;

}  // namespace

void Crossfeed::selectKernels(zarnek::biquad::registry::SIMDLevel ceiling) {
  const zarnek::biquad::registry::OpEntry kernels = zarnek::biquad::SelectKernels(ceiling);
  crossMix_ = kernels.processCrossMix;
  delayedMix_ = kernels.processDelayedMix;
  fixedCrossMix_ = kernels.processFixedCrossMix;
}

void Crossfeed::AllowWideRegisters(bool allow) {
  selectKernels(allow ? zarnek::biquad::registry::kAVX2 : zarnek::biquad::registry::kSSE2);
}

void Crossfeed::runLong(const float* direct0, const float* in1, float* out0, float* out1,
                        std::size_t frames, float gd, float gc) {
  const std::size_t length = delay_.length;
  // Frame j reads and then overwrites ring cell (first + j) mod length. As in `sample`, a
  // position beyond a shrunk delay restarts at cell 0.
  const std::size_t next = delay_.position + 1;
  const std::size_t first = next >= length ? 0 : next;
  const float* ring0 = history_[0].data();
  const float* ring1 = history_[1].data();
  for (std::size_t k = 0, cell = first; k < length; ++k) {
    line_[2 * k] = ring0[cell];
    line_[2 * k + 1] = ring1[cell];
    if (++cell == length) cell = 0;
  }
  statesFinite_ = delayedMix_(shape_, {line_.data(), length}, direct0, in1, out0, out1, frames,
                              double{gd}, double{gc});
  // Line cell k belongs to ring cell (first + k) mod length, and the last `length` of them
  // are what the rings hold afterwards.
  float* back0 = history_[0].data();
  float* back1 = history_[1].data();
  for (std::size_t k = frames, cell = wrapIndex(first + frames, length); k < frames + length; ++k) {
    back0[cell] = line_[2 * k];
    back1[cell] = line_[2 * k + 1];
    if (++cell == length) cell = 0;
  }
  delay_.position = wrapIndex(first + frames - 1, length);
  countFrames(frames);
}

void Crossfeed::flushStates() {
  shape_.FlushDenormals();
  unflushed_ = 0;
}

inline void Crossfeed::runShort(const float* direct0, const float* in1, float* out0, float* out1,
                                std::size_t frames, float gd, float gc) {
  statesFinite_ =
      crossMix_(shape_, delay_, direct0, in1, out0, out1, frames, double{gd}, double{gc});
  countFrames(frames);
}

void Crossfeed::runChunks(const float* direct0, const float* in1, float* out0, float* out1,
                          std::size_t frames, float gd, float gc) {
  for (std::size_t at = 0; at < frames;) {
    const std::size_t n = std::min(frames - at, kMaxSubBlock);
    if (n < kMinLineFrames) {
      runShort(direct0 + at, in1 + at, out0 + at, out1 + at, n, gd, gc);
    } else {
      runLong(direct0 + at, in1 + at, out0 + at, out1 + at, n, gd, gc);
    }
    at += n;
  }
}

void Crossfeed::runBlock(const float* direct0, const float* in1, float* out0, float* out1,
                         std::size_t frames, float gd, float gc) {
  if (frames < kMinLineFrames) {
    runShort(direct0, in1, out0, out1, frames, gd, gc);
  } else {
    runChunks(direct0, in1, out0, out1, frames, gd, gc);
  }
}

void Crossfeed::restart() {
  shape_.Reset();
  for (auto& ring : history_) ring.fill(0.0f);
  statesFinite_ = true;
}

}  // namespace sondrel::crossfeed
