// Double-precision second-order IIR sections in transposed direct form II.
#pragma once

#include <cmath>

#include "dsp/biquad/coefficients.h"
#include "dsp/biquad/recurrence.h"

namespace zarnek::biquad {

// State words this far below anything a 32-bit sample can show are flushed to zero, so a
// decaying filter never reaches the slow subnormal range.
inline constexpr double kFlushThreshold = 1e-200;

// The coefficients followed by the two state words; plain data, freely copied.
struct Section : Coefficients {
  double d0 = 0;
  double d1 = 0;

  // Replaces the coefficients only; the state carries on as it was.
  void SetCoefficients(const Coefficients& c) { static_cast<Coefficients&>(*this) = c; }

  // One sample through the section.
  double ProcessSample(double x) {
    Step<double>(*this, d0, d1, x);
    return x;
  }

  void Reset() {
    d0 = 0;
    d1 = 0;
  }

  void FlushDenormals() {
    if (std::fabs(d0) < kFlushThreshold) d0 = 0;
    if (std::fabs(d1) < kFlushThreshold) d1 = 0;
  }
};

}  // namespace zarnek::biquad
