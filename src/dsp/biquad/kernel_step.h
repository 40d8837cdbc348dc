// The block loops of the single-section kernels, built from the one recurrence.
#pragma once

#include <cstddef>
#include <span>

#include "dsp/biquad/recurrence.h"
#include "dsp/biquad/registry.h"

namespace zarnek::biquad::kernel {

// Two samples per iteration, then the last one of an odd length: the loop of the "generic"
// and "sse2" kernels.
[[gnu::always_inline]] inline registry::State StepByTwo(const registry::Coefficients& c, double d0,
                                                        double d1, std::span<double> buffer) {
  const std::size_t n = buffer.size();
  double* x = buffer.data();
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    Step(c, d0, d1, x[i]);
    Step(c, d0, d1, x[i + 1]);
  }
  if (i < n) Step(c, d0, d1, x[i]);
  return {d0, d1};
}

}  // namespace zarnek::biquad::kernel
