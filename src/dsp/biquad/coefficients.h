// The coefficient record of a biquad section.
#pragma once

namespace zarnek::biquad {

// Normalised coefficients of H(z) = (B0 + B1 z^-1 + B2 z^-2) / (1 + A1 z^-1 + A2 z^-2).
// A1 and A2 keep the sign they have in the denominator. V is double for one section, or a
// vector of doubles that holds one independent section per lane.
template <typename V>
struct CoefficientsOf {
  V b0{};
  V b1{};
  V b2{};
  V a1{};
  V a2{};
};

using Coefficients = CoefficientsOf<double>;

}  // namespace zarnek::biquad
