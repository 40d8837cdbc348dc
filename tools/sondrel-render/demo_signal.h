// The built-in demo: a few seconds of stereo music made in code, with parts
// panned hard left and hard right so that the crossfeed is plain to hear.
#pragma once

#include <cstdint>

namespace sondrel::render {

class DemoSignal {
 public:
  static constexpr double kSampleRate = 48000;
  static constexpr std::int64_t kFrames = 8 * 48000;

  double SampleRate() const { return kSampleRate; }
  std::int64_t Frames() const { return kFrames; }
  // Fills up to `frames` interleaved stereo frames; returns the count (0 at the end).
  std::int64_t Read(float* interleaved, std::int64_t frames);

  // The frame at index `n` (0 <= n < kFrames).
  static void Frame(std::int64_t n, float& left, float& right);

 private:
  std::int64_t position_ = 0;
};

}  // namespace sondrel::render
