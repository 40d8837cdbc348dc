/*
 * Scales float samples to integer steps, clips and rounds them, and left-aligns the result in 32
 * bits. Convert carries only the generator's state_ from call to call, so splitting a signal
 * across calls changes no output.
 */
#include "sample_quantizer.h"

#include <cmath>

namespace sondrel::render {

// For 16 bits: scale_ 32768, range -32768 to 32767, shift_ 16. The limits are built from scale_,
// so it must stay declared before them.
SampleQuantizer::SampleQuantizer(int bits, bool dither)
    : scale_(std::ldexp(1.0, bits - 1)),
      lowest_(-scale_),
      highest_(scale_ - 1),
      shift_(32 - bits),
      dither_(dither) {}

double SampleQuantizer::uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return static_cast<double>(state_ >> 11) * 0x1p-53;
}

void SampleQuantizer::Convert(const float* samples, std::int32_t* into, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    double value = static_cast<double>(samples[i]) * scale_;
    // The difference of two uniform values is triangular on (-1, 1).
    if (dither_) value += uniform() - uniform();
    // NaN fails both comparisons and becomes 0; infinities clip.
    double rounded = 0;
    if (value >= highest_) {
      rounded = highest_;
    } else if (value <= lowest_) {
      rounded = lowest_;
    } else if (value == value) {
      rounded = std::nearbyint(value);
    }
    into[i] = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded)) << shift_);
  }
}

}  // namespace sondrel::render
