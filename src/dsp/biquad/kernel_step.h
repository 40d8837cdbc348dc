// The per-sample recurrence shared by every block kernel: the same three rounded steps as
// Section::ProcessSample, so all kernels agree bit for bit.
#pragma once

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

}  // namespace sondrel::biquad::kernel
