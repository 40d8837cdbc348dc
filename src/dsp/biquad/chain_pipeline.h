// The stereo chain as a skewed pipeline: at step t section 0 of both channels takes frame
// t, section 1 frame t-1 and section 2 frame t-2, so the six recurrences of a step do not
// wait on one another. The states stay in registers for the whole call, so short runs cost
// little more per frame than long ones; at either end a section that has no frame keeps
// its state. Each section still applies Step to the same values in the same order.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/biquad/recurrence.h"
#include "dsp/biquad/stereo_chain.h"

namespace zarnek::biquad::chain {

using Pair = double __attribute__((vector_size(16)));

// Lanes `lane` and `lane + 1` of a field, `lane` even: an aligned access that may alias the
// doubles of the field, so that 128-bit code can take it as a memory operand.
using FieldPair [[gnu::may_alias, gnu::aligned(16)]] = Pair;
[[gnu::always_inline]] inline Pair LoadPair(const StereoChain::Lanes& field, int lane) {
  return *reinterpret_cast<const FieldPair*>(field.data() + lane);
}
[[gnu::always_inline]] inline void StorePair(StereoChain::Lanes& field, int lane, Pair v) {
  *reinterpret_cast<FieldPair*>(field.data() + lane) = v;
}

// Section i of both channels.
[[gnu::always_inline]] inline CoefficientsOf<Pair> PairCoefficients(const StereoChain& s, int i) {
  const int k = StereoChain::Lane(0, i);
  return {LoadPair(s.b0, k), LoadPair(s.b1, k), LoadPair(s.b2, k), LoadPair(s.a1, k),
          LoadPair(s.a2, k)};
}

[[gnu::always_inline]] inline Pair Frame(const float* in0, const float* in1, std::size_t t) {
  return Pair{double{in0[t]}, double{in1[t]}};
}

// a = v[0] and b = v[1], each rounded to 32 bits: with 128-bit registers both in one
// conversion, which the compiler does not find from the portable form.
[[gnu::always_inline]] inline void StoreRounded(Pair v, float& a, float& b) {
#if defined(__SSE2__)
  using Floats4 = float __attribute__((vector_size(16)));
  const Floats4 f = Floats4(_mm_cvtpd_ps(__m128d(v)));
  a = f[0];
  b = f[1];
#else
  a = static_cast<float>(v[0]);
  b = static_cast<float>(v[1]);
#endif
}

[[gnu::always_inline]] inline void StoreScaled(Pair y, Pair gain, float* out0, float* out1,
                                               std::size_t t) {
  StoreRounded(y * gain, out0[t], out1[t]);
}

// Whether no lane of a or b is NaN. With x - x in every lane, which is zero for a finite x
// and NaN otherwise, that is whether every x is finite: with 128-bit registers one
// comparison, taking no lane out.
[[gnu::always_inline]] inline bool NoNaN(Pair a, Pair b) {
#if defined(__SSE2__)
  return _mm_movemask_pd(_mm_cmpunord_pd(__m128d(a), __m128d(b))) == 0;
#else
  return a[0] == a[0] && a[1] == a[1] && b[0] == b[0] && b[1] == b[1];
#endif
}

// Makes the compiler take `p` as a new pointer, so that it reads what `p` points to afresh
// instead of keeping an earlier read. The coefficients of a chain are more than the spare
// registers: kept from step to step, they are copied onto the stack at the start of every
// call, which costs a short run more than reading each one where a step needs it (loads
// are cheap beside the recurrences' latency, and wider code takes them as operands).
template <typename T>
[[gnu::always_inline]] inline void ForgetWhere(T*& p) {
  asm("" : "+r"(p));
}

// The three sections of both channels, one pair per section: the states in registers for
// the length of one call, loaded once and stored back once at the end, and the
// coefficients read from the chain at every step.
class PairChain {
 public:
  [[gnu::always_inline]] explicit PairChain(StereoChain& s)
      : s_(&s),
        d0a_(LoadPair(s.d0, lane(0))),
        d1a_(LoadPair(s.d1, lane(0))),
        d0b_(LoadPair(s.d0, lane(1))),
        d1b_(LoadPair(s.d1, lane(1))),
        d0c_(LoadPair(s.d0, lane(2))),
        d1c_(LoadPair(s.d1, lane(2))) {}
  [[gnu::always_inline]] ~PairChain() {
    StorePair(s_->d0, lane(0), d0a_);
    StorePair(s_->d1, lane(0), d1a_);
    StorePair(s_->d0, lane(1), d0b_);
    StorePair(s_->d1, lane(1), d1b_);
    StorePair(s_->d0, lane(2), d0c_);
    StorePair(s_->d1, lane(2), d1c_);
  }
  PairChain(const PairChain&) = delete;
  PairChain& operator=(const PairChain&) = delete;

  // x through section I of both channels.
  template <int I>
  [[gnu::always_inline]] void StepSection(Pair& x) {
    ForgetWhere(s_);
    const CoefficientsOf<Pair> c = PairCoefficients(*s_, I);
    if constexpr (I == 0) Step(c, d0a_, d1a_, x);
    if constexpr (I == 1) Step(c, d0b_, d1b_, x);
    if constexpr (I == 2) Step(c, d0c_, d1c_, x);
  }

  // As StereoChain::StatesFinite, from the registers. Section 2's d0 is the last word a
  // run computes, so it joins the others in the final test rather than in the sum.
  [[gnu::always_inline]] bool StatesFinite() const {
    const Pair rest =
        ((d0a_ - d0a_) + (d1a_ - d1a_)) + ((d0b_ - d0b_) + (d1b_ - d1b_)) + (d1c_ - d1c_);
    return NoNaN(rest, d0c_ - d0c_);
  }

 private:
  static constexpr int lane(int section) { return StereoChain::Lane(0, section); }

  // One pointer for the coefficients and the states, so that a call needs one register for
  // the chain.
  StereoChain* s_;
  // Sections 0 (a), 1 (b) and 2 (c), each in its own registers, so that no section's
  // recurrence waits on another's.
  Pair d0a_, d1a_, d0b_, d1b_, d0c_, d1c_;
};

// Calls step(t) for t = first..n-1 in order: a loop, or straight code when n is a
// std::integral_constant, which the compiler does not always unroll by itself.
template <std::size_t First, typename Frames, typename Step>
[[gnu::always_inline]] inline void StepFrames(Frames n, Step&& step) {
  if constexpr (std::is_integral_v<Frames>) {
    for (std::size_t t = First; t < n; ++t) step(t);
  } else {
    constexpr std::size_t kCount = Frames::value > First ? Frames::value - First : 0;
    [&]<std::size_t... T>(std::index_sequence<T...>) __attribute__((always_inline)) {
      (step(First + T), ...);
    }
    (std::make_index_sequence<kCount>{});
  }
}

// Runs frames 0..n-1 through the chain in 128-bit registers, one pair per section, and
// hands each frame's cascade outputs y and its input pair x (as `frame` reads it) to
// `emit(y, x, t)` in frame order. Frame t is read before the outputs of frames up to t - 1
// are emitted, so `emit` may write over the inputs of the frames it is given. Returns
// whether every state word is finite at the end. `n` is a std::size_t or, for straight
// code, a std::integral_constant.
template <typename Frames, typename Emit>
[[gnu::always_inline]] inline bool PipelinePairs(StereoChain& s, const float* in0, const float* in1,
                                                 Frames n, Emit&& emit) {
  if (n == 0) return s.StatesFinite();
  PairChain chain(s);

  // a: section 0's output waiting for section 1; b: section 1's waiting for section 2; xa
  // and xb their frames' inputs.
  Pair xa = Frame(in0, in1, 0);
  Pair a = xa;
  chain.StepSection<0>(a);
  Pair xb{}, b{};
  if (n >= 2) {
    b = a;
    xb = xa;
    chain.StepSection<1>(b);
    xa = Frame(in0, in1, 1);
    a = xa;
    chain.StepSection<0>(a);
  }
  StepFrames<2>(
      n, [&](std::size_t t) __attribute__((always_inline)) {
        Pair y = b;
        const Pair x = xb;
        chain.StepSection<2>(y);
        b = a;
        xb = xa;
        chain.StepSection<1>(b);
        xa = Frame(in0, in1, t);
        a = xa;
        chain.StepSection<0>(a);
        emit(y, x, t - 2);
      });
  if (n >= 2) {
    chain.StepSection<2>(b);
    emit(b, xb, n - 2);
  }
  chain.StepSection<1>(a);
  chain.StepSection<2>(a);
  emit(a, xa, n - 1);
  return chain.StatesFinite();
}

// As PipelinePairs for a run of runtime length, but handing the frames over two at a time:
// `emit.Two(y0, x0, y1, x1, t)` for frames t and t + 1, and `emit.One(y, x, t)` for a frame
// left over, still in frame order and each frame read before the frames up to the one
// before it are handed over. Lets `emit` mix two frames' values in one register.
template <typename Emit>
[[gnu::always_inline]] inline bool PipelinePairsInTwos(StereoChain& s, const float* in0,
                                                       const float* in1, std::size_t n,
                                                       Emit& emit) {
  if (n < 2) {
    return PipelinePairs(
        s, in0, in1, n, [&](Pair y, Pair x, std::size_t t) __attribute__((always_inline)) {
          emit.One(y, x, t);
        });
  }
  PairChain chain(s);
  Pair xa = Frame(in0, in1, 0);
  Pair a = xa;
  chain.StepSection<0>(a);
  Pair b = a, xb = xa;
  chain.StepSection<1>(b);
  xa = Frame(in0, in1, 1);
  a = xa;
  chain.StepSection<0>(a);
  // One step of the skewed pipeline: takes frame t, gives frame t - 2's outputs.
  const auto advance = [&](std::size_t t, Pair & y, Pair & x) __attribute__((always_inline)) {
    y = b;
    x = xb;
    chain.StepSection<2>(y);
    b = a;
    xb = xa;
    chain.StepSection<1>(b);
    xa = Frame(in0, in1, t);
    a = xa;
    chain.StepSection<0>(a);
  };
  std::size_t t = 2;
  for (; t + 2 <= n; t += 2) {
    Pair y0, x0, y1, x1;
    advance(t, y0, x0);
    advance(t + 1, y1, x1);
    emit.Two(y0, x0, y1, x1, t - 2);
  }
  if (t < n) {
    Pair y, x;
    advance(t, y, x);
    emit.One(y, x, t - 2);
  }
  chain.StepSection<2>(b);
  chain.StepSection<1>(a);
  chain.StepSection<2>(a);
  emit.Two(b, xb, a, xa, n - 2);
  return chain.StatesFinite();
}

// 128-bit registers: one pair per section.
[[gnu::always_inline]] inline void RunPairs(StereoChain& s, const float* in0, const float* in1,
                                            float* out0, float* out1, std::size_t n, double gain) {
  const Pair g{gain, gain};
  PipelinePairs(s, in0, in1, n,
                [&](Pair y, Pair, std::size_t t) { StoreScaled(y, g, out0, out1, t); });
}

}  // namespace zarnek::biquad::chain
