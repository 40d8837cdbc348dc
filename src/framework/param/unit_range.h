// Clamping into the normalised range, shared by the parameter model.
#pragma once

namespace zarnek::param {

// x clamped to [0, 1]; NaN and -0 give +0, so no stored value is ever -0.
constexpr double ClampUnit(double x) {
  if (!(x > 0)) return 0.0;
  return x > 1 ? 1.0 : x;
}

}  // namespace zarnek::param
