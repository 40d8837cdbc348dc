// A value the processor derives from one parameter, worked out again only when
// the parameter's stored value changes: reading it once per sub-block costs
// one atomic load while the parameter stays put.
#pragma once

#include <bit>
#include <cstdint>

#include "framework/param/parameter.h"

namespace sondrel::crossfeed {

template <class T>
class ParameterReading {
 public:
  // [audio-thread] derive(plain) for the parameter's current plain value. The
  // plain value comes from the very bits compared, so the result is what
  // deriving it afresh would give, whichever thread changed the value.
  template <class Derive>
  const T& Get(const zarnek::param::Parameter& parameter, Derive&& derive) {
    const double normalized = parameter.GetNormalized();
    const auto bits = std::bit_cast<std::uint64_t>(normalized);
    if (bits != bits_) {
      value_ = derive(parameter.Denormalize(normalized));
      bits_ = bits;
    }
    return value_;
  }

 private:
  // A stored value is always in 0..1, never a NaN, so these bits of one
  // stand for "nothing derived yet" without a flag to test as well.
  static constexpr std::uint64_t kNothingYet = ~std::uint64_t{0};

  T value_{};
  std::uint64_t bits_ = kNothingYet;
};

}  // namespace sondrel::crossfeed
