#include "output_meter.h"

#include <array>
#include <cmath>

#include "numbers.h"

namespace sondrel::render {

OutputMeter::OutputMeter(double gainDb, bool clips)
    : gain_(gainDb == 0 ? 1.0 : std::pow(10.0, gainDb / 20)), clips_(clips) {}

namespace {

// The largest magnitude among `count` samples, NaN ignored. Eight running
// maxima, so that compilers keep them in vector registers; the largest of
// floats is exact, whatever the order. The lanes' loop is left rolled: GCC
// unrolls it early at -O3 and then keeps the maxima in scalar registers (three
// times slower than at -O2).
float peakOf(const float* samples, std::int64_t count) {
  constexpr int kLanes = 8;
  std::array<float, kLanes> lanes{};
  std::int64_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
#pragma GCC unroll 1
    for (int l = 0; l < kLanes; ++l) {
      const float magnitude = std::fabs(samples[i + l]);
      lanes[l] = magnitude > lanes[l] ? magnitude : lanes[l];
    }
  }
  float peak = 0;
  for (const float lane : lanes) peak = lane > peak ? lane : peak;
  for (; i < count; ++i) {
    const float magnitude = std::fabs(samples[i]);
    peak = magnitude > peak ? magnitude : peak;
  }
  return peak;
}

}  // namespace

void OutputMeter::Apply(float* samples, std::int64_t count) {
  if (gain_ != 1.0) {
    for (std::int64_t i = 0; i < count; ++i) {
      samples[i] = static_cast<float>(static_cast<double>(samples[i]) * gain_);
    }
  }
  const float peak = peakOf(samples, count);
  if (peak > peak_) peak_ = peak;
  // Only samples beyond full scale are counted, so a peak within it needs no count.
  if (clips_ && peak > 1.0f) {
    for (std::int64_t i = 0; i < count; ++i) {
      if (std::fabs(samples[i]) > 1.0f) ++clipped_;
    }
  }
}

std::string FormatDbfs(double level) {
  if (std::isnan(level)) return "nan";
  if (std::isinf(level)) return "+inf";
  if (!(level > 0)) return "-inf";
  const double db = 20 * std::log10(level);
  const std::string text = FormatFixed(db, 2);
  return db >= 0 && text.front() != '-' ? "+" + text : text;
}

}  // namespace sondrel::render
