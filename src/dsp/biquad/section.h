// Double-precision second-order IIR sections in transposed direct form II.
#pragma once

#include <cmath>

namespace sondrel::biquad {

// Normalised coefficients of H(z) = (B0 + B1 z^-1 + B2 z^-2) / (1 + A1 z^-1 + A2 z^-2).
// A1 and A2 keep the sign they have in the denominator.
struct Coefficients {
  double B0 = 0;
  double B1 = 0;
  double B2 = 0;
  double A1 = 0;
  double A2 = 0;
};

// State words this far below anything a 32-bit sample can show are flushed to zero, so a
// decaying filter never reaches the slow subnormal range.
inline constexpr double kFlushThreshold = 1e-200;

// The coefficients followed by the two state words; plain data, freely copied.
struct Section : Coefficients {
  double d0 = 0;
  double d1 = 0;

  // Replaces the coefficients only; the state carries on as it was.
  void SetCoefficients(const Coefficients& c) { static_cast<Coefficients&>(*this) = c; }

  // One sample through the section. Every product and sum is rounded on its own, in this
  // order, so every kernel reproduces it bit for bit.
  double ProcessSample(double x) {
    const double y = B0 * x + d0;
    d0 = (B1 * x - A1 * y) + d1;
    d1 = B2 * x - A2 * y;
    return y;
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

}  // namespace sondrel::biquad
