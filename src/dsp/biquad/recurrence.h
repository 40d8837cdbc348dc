// The one definition of the section recurrence (transposed direct form II). The per-sample
// path and every kernel are built from it, whatever the register width, so they agree bit
// for bit: every product and sum is rounded on its own, in this order.
#pragma once

#include "dsp/biquad/coefficients.h"

namespace zarnek::biquad {

// Passes x through the section (c, d0, d1): x becomes the output and the state advances. V
// is double or a vector of doubles, one section per lane. Everything is passed by
// reference, so a 256-bit V never crosses a call boundary by value and this baseline
// template inlines into code built for wider registers.
template <typename V>
[[gnu::always_inline]] inline void Step(const CoefficientsOf<V>& c, V& d0, V& d1, V& x) {
  const V y = c.b0 * x + d0;
  d0 = (c.b1 * x - c.a1 * y) + d1;
  d1 = c.b2 * x - c.a2 * y;
  x = y;
}

}  // namespace zarnek::biquad
