// The one definition of the section recurrence (transposed direct form II). The per-sample
// path and every kernel are built from it, whatever the register width, so they agree bit
// for bit: every product and sum is rounded on its own, in this order.
#pragma once

#include "dsp/biquad/coefficients.h"

namespace sondrel::biquad {

// Input x through the section (c, d0, d1); returns the output and advances the state. V is
// double or a vector of doubles, one section per lane.
template <typename V>
[[gnu::always_inline]] inline V Step(const CoefficientsOf<V>& c, V& d0, V& d1, V x) {
  const V y = c.B0 * x + d0;
  d0 = (c.B1 * x - c.A1 * y) + d1;
  d1 = c.B2 * x - c.A2 * y;
  return y;
}

}  // namespace sondrel::biquad
