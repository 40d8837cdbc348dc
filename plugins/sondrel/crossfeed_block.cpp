// The block path of the crossfeed network. It gives exactly the numbers of `sample`: the
// kernels run the same section recurrence on the same values in the same order, both
// paths side by side. Short runs filter, delay and mix each frame in one pass with the
// states in registers; long ones filter a chunk with the stereo-chain kernel and apply the
// delay afterwards through the ring.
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

// Runs this long and longer go through the chain kernel and a separate mix pass, whose
// filter loop carries nothing but the recurrences: on a long run it is no slower per frame
// than the one pass, and it suffers less when the core's sibling thread is busy. Shorter
// runs do not repay its set-up twice.
constexpr std::size_t kMinChainFrames = 128;

}  // namespace

void Crossfeed::selectKernels(zarnek::biquad::registry::SIMDLevel ceiling) {
  const zarnek::biquad::registry::OpEntry kernels = zarnek::biquad::SelectKernels(ceiling);
  filterPaths_ = kernels.processStereoChain;
  mixDirect_ = kernels.scaledAdd;
  crossMix_ = kernels.processCrossMix;
}

void Crossfeed::AllowWideRegisters(bool allow) {
  selectKernels(allow ? zarnek::biquad::registry::kAVX2 : zarnek::biquad::registry::kSSE2);
}

void Crossfeed::filterChunk(const float* direct0, const float* in1, std::size_t frames, float gc) {
  filterPaths_(shape_, in1, direct0, cross_[0].data(), cross_[1].data(), frames, double{gc});
}

void Crossfeed::mixChunk(const float* direct0, const float* in1, float* out0, float* out1,
                         std::size_t frames, float gd) {
  const std::size_t length = delay_.length;
  // Frame j reads and then overwrites ring cell (first + j) mod length while j < length;
  // later frames read the crossfeed value of frame j - length. As in `sample`, a position
  // beyond a shrunk delay restarts at cell 0.
  const std::size_t next = delay_.position + 1;
  const std::size_t first = next >= length ? 0 : next;
  float* ring0 = history_[0].data();
  float* ring1 = history_[1].data();
  const float* cross0 = cross_[0].data();
  const float* cross1 = cross_[1].data();

  if (frames <= length) {
    // A run no longer than the delay touches each cell once: frame by frame, as `sample`.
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
    delay_.position = cell == 0 ? length - 1 : cell - 1;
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
  delay_.position = wrapIndex(first + frames - 1, length);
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

inline void Crossfeed::countFrames(std::size_t frames) {
  // Often enough that a decaying state never nears the subnormal range, rarely enough
  // that short sub-blocks do not pay for it each time.
  unflushed_ += frames;
  if (unflushed_ >= kMaxSubBlock) [[unlikely]]
    flushStates();
}

void Crossfeed::runChunks(const float* direct0, const float* in1, float* out0, float* out1,
                          std::size_t frames, float gd, float gc) {
  for (std::size_t at = 0; at < frames;) {
    const std::size_t n = std::min(frames - at, kMaxSubBlock);
    if (n < kMinChainFrames) {
      runShort(direct0 + at, in1 + at, out0 + at, out1 + at, n, gd, gc);
    } else {
      filterChunk(direct0 + at, in1 + at, n, gc);
      mixChunk(direct0 + at, in1 + at, out0 + at, out1 + at, n, gd);
      statesFinite_ = shape_.StatesFinite();
      countFrames(n);
    }
    at += n;
  }
}

void Crossfeed::ProcessBlock(const float* in0, const float* in1, float* out0, float* out1,
                             std::size_t frames, float gd, float gc) {
  // Output 0's direct term and path 1 take input 1 in the retained behaviour.
  const float* direct0 = retained_ ? in1 : in0;
  // The sub-blocks automation cuts take the short way, with as little around the kernel
  // call as possible.
  if (frames < kMinChainFrames) {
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
