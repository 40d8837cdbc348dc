// The per-sample recurrence shared by every block kernel: the same three rounded steps as
// Section::ProcessSample, so all kernels agree bit for bit.
#pragma once

#include <cstddef>
#include <span>

#include "dsp/biquad/registry.h"

namespace sondrel::biquad::kernel {

inline __attribute__((always_inline)) void Step(const registry::Coefficients& c, double& d0,
                                                double& d1, double& sample) {
  const double x = sample;
  const double y = c.B0 * x + d0;
  d0 = (c.B1 * x - c.A1 * y) + d1;
  d1 = c.B2 * x - c.A2 * y;
  sample = y;
}

// Two samples per iteration, then the last one of an odd length: the loop of the "generic"
// and "sse2" kernels.
inline __attribute__((always_inline)) registry::State StepByTwo(const registry::Coefficients& c,
                                                                double d0, double d1,
                                                                std::span<double> buffer) {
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

}  // namespace sondrel::biquad::kernel
