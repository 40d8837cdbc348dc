// The block path of the crossfeed network. It gives exactly the numbers of `sample`: the
// two paths run side by side in the two lanes of a vector (their coefficients are always
// equal), and the three sections of a path are skewed by one frame each so that their
// recurrences overlap instead of waiting on one another. Every lane performs the same
// rounded operations in the same order as Section::ProcessSample.
#include <algorithm>
#include <cmath>

#include "crossfeed.h"

namespace sondrel::crossfeed {
namespace {

using Pair = double __attribute__((vector_size(16)));

// One section of both paths: lane 0 is path 0, lane 1 path 1.
struct SectionPair {
  Pair B0, B1, B2, A1, A2, d0, d1;

  SectionPair(const biquad::Section& path0, const biquad::Section& path1)
      : B0{path0.B0, path0.B0},
        B1{path0.B1, path0.B1},
        B2{path0.B2, path0.B2},
        A1{path0.A1, path0.A1},
        A2{path0.A2, path0.A2},
        d0{path0.d0, path1.d0},
        d1{path0.d1, path1.d1} {}

  inline __attribute__((always_inline)) Pair step(Pair x) {
    const Pair y = B0 * x + d0;
    d0 = (B1 * x - A1 * y) + d1;
    d1 = B2 * x - A2 * y;
    return y;
  }

  void storeState(biquad::Section& path0, biquad::Section& path1) const {
    path0.d0 = d0[0];
    path1.d0 = d0[1];
    path0.d1 = d1[0];
    path1.d1 = d1[1];
  }
};

}  // namespace

void Crossfeed::filterChunk(const float* in0, const float* in1, std::size_t frames, double gc) {
  // Path 0 filters input 1; path 1 filters input 0, or input 1 in the retained behaviour.
  const float* src0 = in1;
  const float* src1 = retained_ ? in1 : in0;
  SectionPair s0(shape_[0][0], shape_[1][0]);
  SectionPair s1(shape_[0][1], shape_[1][1]);
  SectionPair s2(shape_[0][2], shape_[1][2]);
  const Pair gain{gc, gc};
  float* cross = cross_.data();

  auto input = [&](std::size_t t) { return Pair{double{src0[t]}, double{src1[t]}}; };
  auto store = [&](std::size_t t, Pair y) {
    const Pair scaled = y * gain;
    cross[2 * t] = static_cast<float>(scaled[0]);
    cross[2 * t + 1] = static_cast<float>(scaled[1]);
  };

  // a: section 0's output waiting for section 1; b: section 1's output waiting for 2.
  Pair a{}, b{};
  // Pipeline fill and drain: at step t section 0 takes frame t, section 1 frame t-1 and
  // section 2 frame t-2, whichever of them exist.
  auto partialStep = [&](std::size_t t) {
    Pair nextA = a, nextB = b;
    if (t >= 2) store(t - 2, s2.step(b));
    if (t >= 1 && t <= frames) nextB = s1.step(a);
    if (t < frames) nextA = s0.step(input(t));
    a = nextA;
    b = nextB;
  };

  std::size_t t = 0;
  for (; t < 2; ++t) partialStep(t);
  for (; t < frames; ++t) {
    const Pair x = input(t);
    const Pair y2 = s2.step(b);
    const Pair y1 = s1.step(a);
    const Pair y0 = s0.step(x);
    store(t - 2, y2);
    b = y1;
    a = y0;
  }
  for (; t < frames + 2; ++t) partialStep(t);

  s0.storeState(shape_[0][0], shape_[1][0]);
  s1.storeState(shape_[0][1], shape_[1][1]);
  s2.storeState(shape_[0][2], shape_[1][2]);
}

void Crossfeed::mixChunk(const float* in0, const float* in1, float* out0, float* out1,
                         std::size_t frames, float gd) {
  const float* direct0 = retained_ ? in1 : in0;
  const double gain = gd;
  float* ring0 = history_[0].data();
  float* ring1 = history_[1].data();
  const float* cross = cross_.data();
  int position = position_;
  const int length = length_;
  for (std::size_t j = 0; j < frames; ++j) {
    // Both inputs of a frame are read before its outputs are written.
    const float x0 = direct0[j];
    const float x1 = in1[j];
    if (++position >= length) position = 0;
    const float e0 = ring0[position];
    const float e1 = ring1[position];
    ring0[position] = cross[2 * j];
    ring1[position] = cross[2 * j + 1];
    out0[j] = static_cast<float>(double{e0} + double{x0} * gain);
    out1[j] = static_cast<float>(double{e1} + double{x1} * gain);
  }
  position_ = position;
}

void Crossfeed::flushDenormals() {
  for (auto& path : shape_) {
    for (biquad::Section& s : path) s.FlushDenormals();
  }
}

void Crossfeed::processBlock(const float* in0, const float* in1, float* out0, float* out1,
                             std::size_t frames, float gd, float gc) {
  while (frames > 0) {
    const std::size_t n = std::min(frames, kMaxSubBlock);
    filterChunk(in0, in1, n, gc);
    mixChunk(in0, in1, out0, out1, n, gd);
    flushDenormals();
    in0 += n;
    in1 += n;
    out0 += n;
    out1 += n;
    frames -= n;
  }
}

void Crossfeed::recover() {
  bool finite = true;
  for (const auto& path : shape_) {
    for (const biquad::Section& s : path) {
      finite = finite && std::isfinite(s.d0) && std::isfinite(s.d1);
    }
  }
  if (finite) return;
  for (auto& path : shape_) {
    for (biquad::Section& s : path) s.Reset();
  }
  for (auto& ring : history_) ring.fill(0.0f);
}

}  // namespace sondrel::crossfeed
