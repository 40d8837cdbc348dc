// The block path of the crossfeed network. It gives exactly the numbers of `sample`: the
// kernels run the same section recurrence on the same values in the same order, both
// paths side by side. Short runs filter, delay and mix each frame in one pass; long ones
// filter a chunk with the stereo-chain kernel and apply the delay afterwards through the
// ring.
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

// Shorter runs are filtered and mixed in one pass. The chain kernel and a separate mix
// pass only catch up with it per frame on runs a good deal longer: the one pass pays no
// pipeline set-up twice and keeps every value in registers from input to output.
constexpr std::size_t kMinKernelFrames = 128;

}  // namespace

void Crossfeed::selectKernels(biquad::registry::SIMDLevel ceiling) {
  const biquad::registry::OpEntry kernels = biquad::SelectKernels(ceiling);
  filterPaths_ = kernels.ProcessStereoChain;
  mixDirect_ = kernels.ScaledAdd;
  crossMix_ = kernels.ProcessCrossMix;
}

void Crossfeed::allowWideRegisters(bool allow) {
  selectKernels(allow ? biquad::registry::kAVX2 : biquad::registry::kSSE2);
}

void Crossfeed::filterChunk(const float* in0, const float* in1, std::size_t frames, float gc) {
  // Path 0 filters input 1; path 1 filters input 0, or input 1 in the retained behaviour.
  filterPaths_(shape_, in1, retained_ ? in1 : in0, cross_[0].data(), cross_[1].data(), frames,
               double{gc});
}

void Crossfeed::mixChunk(const float* in0, const float* in1, float* out0, float* out1,
                         std::size_t frames, float gd) {
  const float* direct0 = retained_ ? in1 : in0;
  const std::size_t length = static_cast<std::size_t>(length_);
  // Frame j reads and then overwrites ring cell (first + j) mod length while j < length;
  // later frames read the crossfeed value of frame j - length. As in `sample`, a position
  // beyond a shrunk delay restarts at cell 0.
  const std::size_t next = static_cast<std::size_t>(position_) + 1;
  const std::size_t first = next >= length ? 0 : next;
  float* ring0 = history_[0].data();
  float* ring1 = history_[1].data();
  const float* cross0 = cross_[0].data();
  const float* cross1 = cross_[1].data();

  if (frames <= length) {
    // A short run touches each cell once: frame by frame, as `sample` does.
    std::size_t cell = first;
    for (std::size_t j = 0; j < frames; ++j) {
      const float x0 = direct0[j], x1 = in1[j];
      const float e0 = ring0[cell], e1 = ring1[cell];
      ring0[cell] = cross0[j];
      ring1[cell] = cross1[j];
      out0[j] = static_cast<float>(double{e0} + double{x0} * double{gd});
      out1[j] = static_cast<float>(double{e1} + double{x1} * double{gd});
      if (++cell == length) cell = 0;
    }
    position_ = static_cast<int>(cell == 0 ? length - 1 : cell - 1);
    return;
  }

  const std::size_t upToEnd = length - first;
  mixDirect_(direct0, in1, ring0 + first, ring1 + first, out0, out1, upToEnd, gd);
  mixDirect_(direct0 + upToEnd, in1 + upToEnd, ring0, ring1, out0 + upToEnd, out1 + upToEnd, first,
             gd);
  mixDirect_(direct0 + length, in1 + length, cross0, cross1, out0 + length, out1 + length,
             frames - length, gd);

  // The ring keeps the last `length` crossfeed values at the cells they were written to,
  // frame by frame: frame frames - length + j went to cell (first + frames + j) mod length.
  const std::size_t from = frames - length;
  const std::size_t cell = wrapIndex(first + from, length);
  const std::size_t tail = length - cell;
  for (int p = 0; p < 2; ++p) {
    float* ring = history_[p].data();
    const float* cross = cross_[p].data() + from;
    std::memcpy(ring + cell, cross, tail * sizeof(float));
    std::memcpy(ring, cross + tail, cell * sizeof(float));
  }
  position_ = static_cast<int>(wrapIndex(first + frames - 1, length));
}

void Crossfeed::processBlock(const float* in0, const float* in1, float* out0, float* out1,
                             std::size_t frames, float gd, float gc) {
  while (frames > 0) {
    const std::size_t n = std::min(frames, kMaxSubBlock);
    if (n < kMinKernelFrames) {
      // Output 0's direct term and path 1 take input 1 in the retained behaviour.
      biquad::DelayRings rings{history_[0].data(), history_[1].data(),
                               static_cast<std::size_t>(length_),
                               static_cast<std::size_t>(position_)};
      crossMix_(shape_, rings, retained_ ? in1 : in0, in1, out0, out1, n, double{gd}, double{gc});
      position_ = static_cast<int>(rings.position);
    } else {
      filterChunk(in0, in1, n, gc);
      mixChunk(in0, in1, out0, out1, n, gd);
    }
    // Often enough that a decaying state never nears the subnormal range, rarely enough
    // that short sub-blocks do not pay for it each time.
    unflushed_ += n;
    if (unflushed_ >= kMaxSubBlock) {
      shape_.FlushDenormals();
      unflushed_ = 0;
    }
    in0 += n;
    in1 += n;
    out0 += n;
    out1 += n;
    frames -= n;
  }
}

void Crossfeed::recover() {
  if (shape_.StatesFinite()) return;
  shape_.Reset();
  for (auto& ring : history_) ring.fill(0.0f);
}

}  // namespace sondrel::crossfeed
