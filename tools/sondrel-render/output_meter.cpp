#include "output_meter.h"

#include <cmath>

#include "numbers.h"

namespace sondrel::render {

OutputMeter::OutputMeter(double gainDb, bool clips)
    : gain_(gainDb == 0 ? 1.0 : std::pow(10.0, gainDb / 20)), clips_(clips) {}

void OutputMeter::Apply(float* samples, std::int64_t count) {
  if (gain_ != 1.0) {
    for (std::int64_t i = 0; i < count; ++i) {
      samples[i] = static_cast<float>(static_cast<double>(samples[i]) * gain_);
    }
  }
  double peak = peak_;
  std::int64_t clipped = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const double magnitude = std::fabs(static_cast<double>(samples[i]));
    if (magnitude > peak) peak = magnitude;
    if (magnitude > 1.0) ++clipped;
  }
  peak_ = peak;
  if (clips_) clipped_ += clipped;
}

std::string FormatDbfs(double level) {
  if (!(level > 0)) return "-inf";
  const double db = 20 * std::log10(level);
  const std::string text = FormatFixed(db, 2);
  return db >= 0 && text.front() != '-' ? "+" + text : text;
}

}  // namespace sondrel::render
