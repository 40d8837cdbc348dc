// The stereo chain's skewed pipeline in 256-bit registers, for AVX2 code only (x86):
// sections 1 and 0 of both channels in one register (lanes 0-3 of the chain's fields),
// section 2 in a pair. One lane permutation per step moves section 0's outputs down to
// section 1's lanes and the new frame in; section 2 reads section 1's outputs in place.
#pragma once

#include <immintrin.h>

#include <algorithm>

#include "dsp/biquad/chain_pipeline.h"

namespace zarnek::biquad::chain {

using Quad = double __attribute__((vector_size(32)));

[[gnu::always_inline]] __attribute__((target("avx2"))) inline Quad LoadQuad(
    const StereoChain::Lanes& field) {
  Quad v;
  std::memcpy(&v, field.data(), sizeof v);
  return v;
}
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void StoreQuad(
    StereoChain::Lanes& field, Quad v) {
  std::memcpy(field.data(), &v, sizeof v);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline Pair LowPair(Quad q) {
  return __builtin_shufflevector(q, q, 0, 1);
}
// The next input of the quad: the high half of w (section 0's outputs) for section 1, and
// `next` for section 0.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline Quad ShiftIn(Quad w, Pair next) {
  return Quad(_mm256_permute2f128_pd(__m256d(w), _mm256_castpd128_pd256(__m128d(next)), 0x21));
}

inline constexpr std::size_t kPiece = 256;

// out_p[j] = piece[2j + p] * gain rounded to 32 bits.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void StoreScaledPiece(
    const double* piece, double gain, float* out0, float* out1, std::size_t count) {
  using Floats4 = float __attribute__((vector_size(16)));
  const Quad g{gain, gain, gain, gain};
  std::size_t j = 0;
  for (; j + 4 <= count; j += 4) {
    Quad lo, hi;
    std::memcpy(&lo, piece + 2 * j, sizeof lo);
    std::memcpy(&hi, piece + 2 * j + 4, sizeof hi);
    const Floats4 flo = __builtin_convertvector(lo * g, Floats4);
    const Floats4 fhi = __builtin_convertvector(hi * g, Floats4);
    const Floats4 p0 = __builtin_shufflevector(flo, fhi, 0, 2, 4, 6);
    const Floats4 p1 = __builtin_shufflevector(flo, fhi, 1, 3, 5, 7);
    std::memcpy(out0 + j, &p0, sizeof p0);
    std::memcpy(out1 + j, &p1, sizeof p1);
  }
  for (; j < count; ++j) {
    out0[j] = static_cast<float>(piece[2 * j] * gain);
    out1[j] = static_cast<float>(piece[2 * j + 1] * gain);
  }
}

// One step of the quad in which only section 1 (LowActive) or only section 0 advances; the
// other section's lanes keep their state.
template <bool LowActive>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline Quad StepHalf(
    const CoefficientsOf<Quad>& c, Quad& d0, Quad& d1, Quad x) {
  Quad n0 = d0, n1 = d1;
  Step(c, n0, n1, x);
  if constexpr (LowActive) {
    d0 = __builtin_shufflevector(n0, d0, 0, 1, 6, 7);
    d1 = __builtin_shufflevector(n1, d1, 0, 1, 6, 7);
  } else {
    d0 = __builtin_shufflevector(d0, n0, 0, 1, 6, 7);
    d1 = __builtin_shufflevector(d1, n1, 0, 1, 6, 7);
  }
  return x;
}

// The chain's registers for the length of one call: sections 1 and 0 of both channels in
// one quad, section 2 in a pair, and the quad's outputs of the last step. The steps of the
// skewed pipeline: Begin takes frame 0, Second frame 1; each Advance takes the next frame
// and gives section 2's output of the frame two before it; Flush gives the last but one
// frame's output and Last the last one's. The states are stored back at the end; the
// coefficients are read from the chain at every step.
class QuadChain {
 public:
  [[gnu::always_inline]] __attribute__((target("avx2"))) explicit QuadChain(StereoChain& s)
      : s_(&s),
        qd0_(LoadQuad(s.d0)),
        qd1_(LoadQuad(s.d1)),
        s2d0_(LoadPair(s.d0, kLane2)),
        s2d1_(LoadPair(s.d1, kLane2)) {}
  [[gnu::always_inline]] __attribute__((target("avx2"))) ~QuadChain() {
    StoreQuad(s_->d0, qd0_);
    StoreQuad(s_->d1, qd1_);
    StorePair(s_->d0, kLane2, s2d0_);
    StorePair(s_->d1, kLane2, s2d1_);
  }
  QuadChain(const QuadChain&) = delete;
  QuadChain& operator=(const QuadChain&) = delete;

  [[gnu::always_inline]] __attribute__((target("avx2"))) void Begin(Pair first) {
    reload();
    w_ = StepHalf<false>(quadCoefficients(), qd0_, qd1_, ShiftIn(Quad{}, first));
  }
  [[gnu::always_inline]] __attribute__((target("avx2"))) void Second(Pair next) {
    reload();
    w_ = ShiftIn(w_, next);
    Step(quadCoefficients(), qd0_, qd1_, w_);
  }
  [[gnu::always_inline]] __attribute__((target("avx2"))) Pair Advance(Pair next) {
    reload();
    Pair y = LowPair(w_);
    Step(PairCoefficients(*s_, 2), s2d0_, s2d1_, y);
    w_ = ShiftIn(w_, next);
    Step(quadCoefficients(), qd0_, qd1_, w_);
    return y;
  }
  [[gnu::always_inline]] __attribute__((target("avx2"))) Pair Flush() {
    reload();
    Pair y = LowPair(w_);
    Step(PairCoefficients(*s_, 2), s2d0_, s2d1_, y);
    return y;
  }
  [[gnu::always_inline]] __attribute__((target("avx2"))) Pair Last() {
    reload();
    w_ = StepHalf<true>(quadCoefficients(), qd0_, qd1_, ShiftIn(w_, Pair{}));
    return Flush();
  }

  // As StereoChain::StatesFinite, from the registers; section 2's d0, the last word a run
  // computes, joins the others in the final test.
  [[gnu::always_inline]] __attribute__((target("avx2"))) bool StatesFinite() const {
    const Quad q = (qd0_ - qd0_) + (qd1_ - qd1_);
    const Pair rest = (LowPair(q) + __builtin_shufflevector(q, q, 2, 3)) + (s2d1_ - s2d1_);
    return NoNaN(rest, s2d0_ - s2d0_);
  }

 private:
  static constexpr int kLane2 = StereoChain::Lane(0, 2);

  // Each step reads the coefficients afresh; see ForgetWhere.
  [[gnu::always_inline]] void reload() { ForgetWhere(s_); }
  [[gnu::always_inline]] __attribute__((target("avx2"))) CoefficientsOf<Quad> quadCoefficients()
      const {
    return {LoadQuad(s_->b0), LoadQuad(s_->b1), LoadQuad(s_->b2), LoadQuad(s_->a1),
            LoadQuad(s_->a2)};
  }

  StereoChain* s_;
  // Lanes 0-1: section 1's output waiting for section 2; lanes 2-3: section 0's waiting
  // for section 1.
  Quad w_{};
  Quad qd0_, qd1_;
  Pair s2d0_, s2d1_;
};

// As PipelinePairs, in 256-bit registers: each frame's cascade outputs and input pair to
// `emit(y, x, t)` in frame order, frame t read before the frames up to t - 1 are emitted; returns
// whether every state word is finite at the end.
template <typename Emit>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool PipelineQuads(
    StereoChain& s, const float* in0, const float* in1, std::size_t n, Emit&& emit) {
  if (n == 0) return s.StatesFinite();
  QuadChain chain(s);
  // The inputs of the last frame taken and of the one before.
  Pair x1 = Frame(in0, in1, 0), x2{};
  chain.Begin(x1);
  if (n >= 2) {
    x2 = x1;
    x1 = Frame(in0, in1, 1);
    chain.Second(x1);
  }
  for (std::size_t t = 2; t < n; ++t) {
    const Pair x = x2;
    x2 = x1;
    x1 = Frame(in0, in1, t);
    emit(chain.Advance(x1), x, t - 2);
  }
  if (n >= 2) emit(chain.Flush(), x2, n - 2);
  emit(chain.Last(), x1, n - 1);
  return chain.StatesFinite();
}

// As PipelinePairsInTwos, in 256-bit registers.
template <typename Emit>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool PipelineQuadsInTwos(
    StereoChain& s, const float* in0, const float* in1, std::size_t n, Emit& emit) {
  if (n < 2) {
    return PipelineQuads(
        s, in0, in1,
        n, [&](Pair y, Pair x, std::size_t t) __attribute__((always_inline, target("avx2"))) {
          emit.One(y, x, t);
        });
  }
  QuadChain chain(s);
  Pair x1 = Frame(in0, in1, 0);
  chain.Begin(x1);
  Pair x2 = x1;
  x1 = Frame(in0, in1, 1);
  chain.Second(x1);
  std::size_t t = 2;
  for (; t + 2 <= n; t += 2) {
    const Pair xa = x2, xb = x1;
    x2 = Frame(in0, in1, t);
    const Pair ya = chain.Advance(x2);
    x1 = Frame(in0, in1, t + 1);
    const Pair yb = chain.Advance(x1);
    emit.Two(ya, xa, yb, xb, t - 2);
  }
  if (t < n) {
    const Pair x = x2;
    x2 = x1;
    x1 = Frame(in0, in1, t);
    emit.One(chain.Advance(x1), x, t - 2);
  }
  const Pair ya = chain.Flush();
  const Pair yb = chain.Last();
  emit.Two(ya, x2, yb, x1, n - 2);
  return chain.StatesFinite();
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void RunQuads(
    StereoChain& s, const float* in0, const float* in1, float* out0, float* out1, std::size_t n,
    double gain) {
  if (n == 0) return;
  QuadChain chain(s);
  const Pair g{gain, gain};
  chain.Begin(Frame(in0, in1, 0));
  if (n >= 2) chain.Second(Frame(in0, in1, 1));
  // The steady state keeps section 2's outputs and scales them afterwards, four frames at
  // a time, so that the loop carries nothing but the recurrences.
  for (std::size_t t = 2; t < n;) {
    const std::size_t end = std::min(n, t + kPiece);
    alignas(32) double piece[2 * kPiece];
    for (std::size_t u = t; u < end; ++u) {
      const Pair y = chain.Advance(Frame(in0, in1, u));
      std::memcpy(piece + 2 * (u - t), &y, sizeof y);
    }
    StoreScaledPiece(piece, gain, out0 + (t - 2), out1 + (t - 2), end - t);
    t = end;
  }
  if (n >= 2) StoreScaled(chain.Flush(), g, out0, out1, n - 2);
  StoreScaled(chain.Last(), g, out0, out1, n - 1);
}

}  // namespace zarnek::biquad::chain
