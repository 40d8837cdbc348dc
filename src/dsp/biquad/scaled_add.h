// Adding a scaled stereo signal to another, rounded to 32 bits: how a filtered signal is
// mixed back with the direct one. A kernel of the registry like the filters, because its
// best code differs by register width.
#pragma once

#include <cstddef>
#include <cstring>

namespace zarnek::biquad {

// out_p[j] = e_p[j] + x_p[j] * gain for both channels p, in 64 bits and rounded to 32.
// Both channels of a frame are read before they are written, so outputs may be inputs.
using ScaledAddFn = void (*)(const float* x0, const float* x1, const float* e0, const float* e1,
                             float* out0, float* out1, std::size_t frames, double gain);

namespace kernel {

// Four frames at a time in vectors of four doubles, the rest one by one; a 256-bit vector
// is two 128-bit halves in baseline code.
[[gnu::always_inline]] inline void ScaledAdd(const float* x0, const float* x1, const float* e0,
                                             const float* e1, float* out0, float* out1,
                                             std::size_t count, double gain) {
  using Doubles4 = double __attribute__((vector_size(32)));
  using Floats4 = float __attribute__((vector_size(16)));
  std::size_t j = 0;
  const Doubles4 g{gain, gain, gain, gain};
  for (; j + 4 <= count; j += 4) {
    Floats4 fx0, fx1, fe0, fe1;
    std::memcpy(&fx0, x0 + j, sizeof fx0);
    std::memcpy(&fx1, x1 + j, sizeof fx1);
    std::memcpy(&fe0, e0 + j, sizeof fe0);
    std::memcpy(&fe1, e1 + j, sizeof fe1);
    const Doubles4 y0 =
        __builtin_convertvector(fe0, Doubles4) + __builtin_convertvector(fx0, Doubles4) * g;
    const Doubles4 y1 =
        __builtin_convertvector(fe1, Doubles4) + __builtin_convertvector(fx1, Doubles4) * g;
    const Floats4 o0 = __builtin_convertvector(y0, Floats4);
    const Floats4 o1 = __builtin_convertvector(y1, Floats4);
    std::memcpy(out0 + j, &o0, sizeof o0);
    std::memcpy(out1 + j, &o1, sizeof o1);
  }
  for (; j < count; ++j) {
    const float a0 = x0[j], a1 = x1[j];
    out0[j] = static_cast<float>(double{e0[j]} + double{a0} * gain);
    out1[j] = static_cast<float>(double{e1[j]} + double{a1} * gain);
  }
}

}  // namespace kernel
}  // namespace zarnek::biquad
