// The block path of the crossfeed network. It gives exactly the numbers of `sample`: every
// section performs the same rounded operations on the same values in the same order, only
// the six sections are interleaved differently. The two paths share their coefficients, so
// they run side by side in vector lanes; the three sections of a path are skewed by one
// frame each, so that their recurrences overlap instead of waiting on one another. The
// delay is applied afterwards through the ring.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "crossfeed.h"

namespace sondrel::crossfeed {
namespace {

using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));
using Floats4 = float __attribute__((vector_size(16)));

// Section i of path p: d0[i][p], d1[i][p]; the values waiting between sections: a (from
// section 0 to 1) and b (from section 1 to 2), per path.
struct Pipeline {
  biquad::Coefficients c[kShapeCount];
  double d0[kShapeCount][2];
  double d1[kShapeCount][2];
  double a[2];
  double b[2];
};

inline __attribute__((always_inline)) Pair splat(double v) { return Pair{v, v}; }

inline __attribute__((always_inline)) double scalarStep(const biquad::Coefficients& c, double& d0,
                                                        double& d1, double x) {
  const double y = c.B0 * x + d0;
  d0 = (c.B1 * x - c.A1 * y) + d1;
  d1 = c.B2 * x - c.A2 * y;
  return y;
}

// Frame t of the skewed pipeline one section at a time, for the frames where not all
// three sections have work: section 0 takes frame t, section 1 frame t-1, section 2 frame
// t-2, whichever exist.
void partialStep(Pipeline& pl, const float* src0, const float* src1, float* cross0, float* cross1,
                 std::size_t t, std::size_t frames, double gc) {
  for (int p = 0; p < 2; ++p) {
    float* cross = p == 0 ? cross0 : cross1;
    const float* src = p == 0 ? src0 : src1;
    if (t >= 2) {
      cross[t - 2] =
          static_cast<float>(scalarStep(pl.c[2], pl.d0[2][p], pl.d1[2][p], pl.b[p]) * gc);
    }
    if (t >= 1 && t <= frames) pl.b[p] = scalarStep(pl.c[1], pl.d0[1][p], pl.d1[1][p], pl.a[p]);
    if (t < frames) pl.a[p] = scalarStep(pl.c[0], pl.d0[0][p], pl.d1[0][p], double{src[t]});
  }
}

// The steady state, frames t in [2, frames): three lane pairs, one per section.
void filterPairs(Pipeline& pl, const float* src0, const float* src1, float* cross0, float* cross1,
                 std::size_t frames, double gc) {
  Pair B0[3], B1[3], B2[3], A1[3], A2[3], d0[3], d1[3];
  for (int i = 0; i < 3; ++i) {
    B0[i] = splat(pl.c[i].B0);
    B1[i] = splat(pl.c[i].B1);
    B2[i] = splat(pl.c[i].B2);
    A1[i] = splat(pl.c[i].A1);
    A2[i] = splat(pl.c[i].A2);
    d0[i] = Pair{pl.d0[i][0], pl.d0[i][1]};
    d1[i] = Pair{pl.d1[i][0], pl.d1[i][1]};
  }
  Pair a{pl.a[0], pl.a[1]}, b{pl.b[0], pl.b[1]};
  const Pair gain = splat(gc);
  auto step = [&](int i, Pair x) __attribute__((always_inline)) {
    const Pair y = B0[i] * x + d0[i];
    d0[i] = (B1[i] * x - A1[i] * y) + d1[i];
    d1[i] = B2[i] * x - A2[i] * y;
    return y;
  };
  for (std::size_t t = 2; t < frames; ++t) {
    const Pair x{double{src0[t]}, double{src1[t]}};
    const Pair y2 = step(2, b);
    const Pair y1 = step(1, a);
    const Pair y0 = step(0, x);
    const Pair scaled = y2 * gain;
    cross0[t - 2] = static_cast<float>(scaled[0]);
    cross1[t - 2] = static_cast<float>(scaled[1]);
    b = y1;
    a = y0;
  }
  for (int i = 0; i < 3; ++i) {
    for (int p = 0; p < 2; ++p) {
      pl.d0[i][p] = d0[i][p];
      pl.d1[i][p] = d1[i][p];
    }
  }
  pl.a[0] = a[0];
  pl.a[1] = a[1];
  pl.b[0] = b[0];
  pl.b[1] = b[1];
}

#if defined(__x86_64__) || defined(__i386__)
// cross_p[t] = chain[2t + p] * gc rounded to 32 bits, four frames at a time.
__attribute__((target("avx2"))) inline void scaleChain(const double* chain, float* cross0,
                                                       float* cross1, std::size_t count,
                                                       double gc) {
  const Quad gain{gc, gc, gc, gc};
  std::size_t t = 0;
  for (; t + 4 <= count; t += 4) {
    Quad lo, hi;
    std::memcpy(&lo, chain + 2 * t, sizeof lo);
    std::memcpy(&hi, chain + 2 * t + 4, sizeof hi);
    const Floats4 flo = __builtin_convertvector(lo * gain, Floats4);
    const Floats4 fhi = __builtin_convertvector(hi * gain, Floats4);
    const Floats4 p0 = __builtin_shufflevector(flo, fhi, 0, 2, 4, 6);
    const Floats4 p1 = __builtin_shufflevector(flo, fhi, 1, 3, 5, 7);
    std::memcpy(cross0 + t, &p0, sizeof p0);
    std::memcpy(cross1 + t, &p1, sizeof p1);
  }
  for (; t < count; ++t) {
    cross0[t] = static_cast<float>(chain[2 * t] * gc);
    cross1[t] = static_cast<float>(chain[2 * t + 1] * gc);
  }
}

// The steady state with 256-bit registers: sections 0 and 1 of both paths in one register
// of four lanes (section 0 on frame t, section 1 on frame t-1), section 2 in a pair. The
// chain's outputs are scaled by the cross gain in a separate pass, off the recurrence.
__attribute__((target("avx2"))) void filterQuads(Pipeline& pl, const float* src0, const float* src1,
                                                 float* cross0, float* cross1, double* chain,
                                                 std::size_t frames, double gc) {
  const biquad::Coefficients& c0 = pl.c[0];
  const biquad::Coefficients& c1 = pl.c[1];
  const biquad::Coefficients& c2 = pl.c[2];
  const Quad qB0{c0.B0, c0.B0, c1.B0, c1.B0}, qB1{c0.B1, c0.B1, c1.B1, c1.B1},
      qB2{c0.B2, c0.B2, c1.B2, c1.B2}, qA1{c0.A1, c0.A1, c1.A1, c1.A1},
      qA2{c0.A2, c0.A2, c1.A2, c1.A2};
  Quad qd0{pl.d0[0][0], pl.d0[0][1], pl.d0[1][0], pl.d0[1][1]};
  Quad qd1{pl.d1[0][0], pl.d1[0][1], pl.d1[1][0], pl.d1[1][1]};
  const Pair pB0 = splat(c2.B0), pB1 = splat(c2.B1), pB2 = splat(c2.B2), pA1 = splat(c2.A1),
             pA2 = splat(c2.A2);
  Pair pd0{pl.d0[2][0], pl.d0[2][1]}, pd1{pl.d1[2][0], pl.d1[2][1]};
  // Lanes 0-1: section 0's last outputs (a); lanes 2-3: section 1's (b).
  Quad waiting{pl.a[0], pl.a[1], pl.b[0], pl.b[1]};
  for (std::size_t t = 2; t < frames; ++t) {
    const Pair b = __builtin_shufflevector(waiting, waiting, 2, 3);
    const Pair a = __builtin_shufflevector(waiting, waiting, 0, 1);
    const Pair input{double{src0[t]}, double{src1[t]}};
    const Quad x = __builtin_shufflevector(input, a, 0, 1, 2, 3);
    const Pair y2 = pB0 * b + pd0;
    pd0 = (pB1 * b - pA1 * y2) + pd1;
    pd1 = pB2 * b - pA2 * y2;
    const Quad y = qB0 * x + qd0;
    qd0 = (qB1 * x - qA1 * y) + qd1;
    qd1 = qB2 * x - qA2 * y;
    waiting = y;
    std::memcpy(chain + 2 * (t - 2), &y2, sizeof y2);
  }
  scaleChain(chain, cross0, cross1, frames - 2, gc);
  for (int p = 0; p < 2; ++p) {
    pl.d0[0][p] = qd0[p];
    pl.d0[1][p] = qd0[2 + p];
    pl.d1[0][p] = qd1[p];
    pl.d1[1][p] = qd1[2 + p];
    pl.d0[2][p] = pd0[p];
    pl.d1[2][p] = pd1[p];
    pl.a[p] = waiting[p];
    pl.b[p] = waiting[2 + p];
  }
}
#endif

// out = e + x * gd per frame, rounded to 32 bits; both channels of a group of frames are
// read before they are written, so outputs may be the inputs.
inline __attribute__((always_inline)) void mixBody(const float* x0, const float* x1,
                                                   const float* e0, const float* e1, float* out0,
                                                   float* out1, std::size_t count, double gd) {
  std::size_t j = 0;
  const Quad gain{gd, gd, gd, gd};
  for (; j + 4 <= count; j += 4) {
    Floats4 fx0, fx1, fe0, fe1;
    std::memcpy(&fx0, x0 + j, sizeof fx0);
    std::memcpy(&fx1, x1 + j, sizeof fx1);
    std::memcpy(&fe0, e0 + j, sizeof fe0);
    std::memcpy(&fe1, e1 + j, sizeof fe1);
    const Quad y0 = __builtin_convertvector(fe0, Quad) + __builtin_convertvector(fx0, Quad) * gain;
    const Quad y1 = __builtin_convertvector(fe1, Quad) + __builtin_convertvector(fx1, Quad) * gain;
    const Floats4 o0 = __builtin_convertvector(y0, Floats4);
    const Floats4 o1 = __builtin_convertvector(y1, Floats4);
    std::memcpy(out0 + j, &o0, sizeof o0);
    std::memcpy(out1 + j, &o1, sizeof o1);
  }
  for (; j < count; ++j) {
    const float a0 = x0[j], a1 = x1[j];
    out0[j] = static_cast<float>(double{e0[j]} + double{a0} * gd);
    out1[j] = static_cast<float>(double{e1[j]} + double{a1} * gd);
  }
}

void mixBaseline(const float* x0, const float* x1, const float* e0, const float* e1, float* out0,
                 float* out1, std::size_t count, double gd) {
  mixBody(x0, x1, e0, e1, out0, out1, count, gd);
}

#if defined(__x86_64__) || defined(__i386__)
// mixBody with each conversion of four samples as one instruction.
__attribute__((target("avx2"))) void mixAVX2(const float* x0, const float* x1, const float* e0,
                                             const float* e1, float* out0, float* out1,
                                             std::size_t count, double gd) {
  const __m256d gain = _mm256_set1_pd(gd);
  std::size_t j = 0;
  for (; j + 4 <= count; j += 4) {
    const __m256d a0 = _mm256_cvtps_pd(_mm_loadu_ps(x0 + j));
    const __m256d a1 = _mm256_cvtps_pd(_mm_loadu_ps(x1 + j));
    const __m256d d0 = _mm256_cvtps_pd(_mm_loadu_ps(e0 + j));
    const __m256d d1 = _mm256_cvtps_pd(_mm_loadu_ps(e1 + j));
    _mm_storeu_ps(out0 + j, _mm256_cvtpd_ps(_mm256_add_pd(d0, _mm256_mul_pd(a0, gain))));
    _mm_storeu_ps(out1 + j, _mm256_cvtpd_ps(_mm256_add_pd(d1, _mm256_mul_pd(a1, gain))));
  }
  mixBody(x0 + j, x1 + j, e0 + j, e1 + j, out0 + j, out1 + j, count - j, gd);
}
#endif

}  // namespace

bool Crossfeed::cpuHasAVX2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void Crossfeed::filterChunk(const float* in0, const float* in1, std::size_t frames, double gc) {
  // Path 0 filters input 1; path 1 filters input 0, or input 1 in the retained behaviour.
  const float* src0 = in1;
  const float* src1 = retained_ ? in1 : in0;
  float* cross0 = cross_[0].data();
  float* cross1 = cross_[1].data();

  Pipeline pl;
  for (int i = 0; i < kShapeCount; ++i) {
    pl.c[i] = shape_[0][i];
    for (int p = 0; p < 2; ++p) {
      pl.d0[i][p] = shape_[p][i].d0;
      pl.d1[i][p] = shape_[p][i].d1;
    }
  }
  pl.a[0] = pl.a[1] = pl.b[0] = pl.b[1] = 0;

  for (std::size_t t = 0; t < 2; ++t) partialStep(pl, src0, src1, cross0, cross1, t, frames, gc);
  if (frames > 2) {
#if defined(__x86_64__) || defined(__i386__)
    if (wide_) {
      filterQuads(pl, src0, src1, cross0, cross1, chain_.data(), frames, gc);
    } else {
      filterPairs(pl, src0, src1, cross0, cross1, frames, gc);
    }
#else
    filterPairs(pl, src0, src1, cross0, cross1, frames, gc);
#endif
  }
  for (std::size_t t = std::max<std::size_t>(frames, 2); t < frames + 2; ++t) {
    partialStep(pl, src0, src1, cross0, cross1, t, frames, gc);
  }

  for (int i = 0; i < kShapeCount; ++i) {
    for (int p = 0; p < 2; ++p) {
      shape_[p][i].d0 = pl.d0[i][p];
      shape_[p][i].d1 = pl.d1[i][p];
    }
  }
}

void Crossfeed::mixChunk(const float* in0, const float* in1, float* out0, float* out1,
                         std::size_t frames, float gd) {
  const float* direct0 = retained_ ? in1 : in0;
  auto mix = [&](std::size_t at, const float* e0, const float* e1, std::size_t count) {
    if (count == 0) return;
#if defined(__x86_64__) || defined(__i386__)
    if (wide_) {
      mixAVX2(direct0 + at, in1 + at, e0, e1, out0 + at, out1 + at, count, gd);
      return;
    }
#endif
    mixBaseline(direct0 + at, in1 + at, e0, e1, out0 + at, out1 + at, count, gd);
  };

  // Frame j reads ring cell (first + j) mod length while j < length, and the crossfeed
  // value of frame j - length after that.
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t first = static_cast<std::size_t>(position_) + 1 >= length
                                ? 0
                                : static_cast<std::size_t>(position_) + 1;
  const float* ring0 = history_[0].data();
  const float* ring1 = history_[1].data();
  const std::size_t fromRing = std::min(length, frames);
  const std::size_t upToEnd = std::min(fromRing, length - first);
  mix(0, ring0 + first, ring1 + first, upToEnd);
  mix(upToEnd, ring0, ring1, fromRing - upToEnd);
  mix(fromRing, cross_[0].data(), cross_[1].data(), frames - fromRing);

  // The ring keeps the last min(length, frames) crossfeed values at the cells they were
  // written to, frame by frame.
  const std::size_t kept = std::min(length, frames);
  const std::size_t from = frames - kept;
  const std::size_t cell = (first + from) % length;
  const std::size_t tail = std::min(kept, length - cell);
  for (int p = 0; p < 2; ++p) {
    float* ring = history_[p].data();
    const float* cross = cross_[p].data() + from;
    std::memcpy(ring + cell, cross, tail * sizeof(float));
    std::memcpy(ring, cross + tail, (kept - tail) * sizeof(float));
  }
  position_ = static_cast<int>((first + frames - 1) % length);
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
    if (n < kMinPipelinedFrames) {
      // Too short to pay for filling and draining the pipeline.
      for (std::size_t i = 0; i < n; ++i) {
        const float x0 = in0[i], x1 = in1[i];
        const Frame f = sample(x0, x1, gd, gc);
        out0[i] = f.out0;
        out1[i] = f.out1;
      }
    } else {
      filterChunk(in0, in1, n, gc);
      mixChunk(in0, in1, out0, out1, n, gd);
    }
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
