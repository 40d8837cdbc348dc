// The level of the output as written: the gain applied after the plug-in, the
// peak, and the samples beyond full scale that an integer format clips.
#pragma once

#include <cstdint>
#include <string>

namespace sondrel::render {

class OutputMeter {
 public:
  // `gainDb` is applied to every sample (none at 0 dB, so the plug-in's
  // samples pass bit for bit); `clips` says the format holds integers.
  OutputMeter(double gainDb, bool clips);

  // Applies the gain to `count` samples in place and measures them.
  void Apply(float* samples, std::int64_t count);

  double Peak() const { return peak_; }
  std::int64_t Clipped() const { return clipped_; }

 private:
  double gain_;
  bool clips_;
  double peak_ = 0;
  std::int64_t clipped_ = 0;
};

// A linear level in dBFS with its sign and two decimals: "+1.40", "-6.02";
// "-inf" for silence, "+inf" for an infinite level, "nan" for none.
std::string FormatDbfs(double level);

}  // namespace sondrel::render
