#include "demo_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sondrel::render {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A plucked note: a few harmonics under an exponential decay, starting at `start`
// seconds and lasting `length` seconds.
double pluck(double t, double start, double length, double frequency) {
  const double u = t - start;
  if (u < 0 || u >= length) return 0;
  const double attack = std::min(1.0, u / 0.004);
  const double release = std::min(1.0, (length - u) / 0.02);
  const double decay = std::exp(-u * 3.5);
  double tone = 0;
  for (int h = 1; h <= 5; ++h) tone += std::sin(2 * kPi * frequency * h * u) / (h * h);
  return attack * release * decay * tone;
}

// A short burst of noise from a fixed generator: the same on every run.
double hat(std::int64_t n, double t, double start) {
  const double u = t - start;
  if (u < 0 || u >= 0.08) return 0;
  std::uint32_t x = static_cast<std::uint32_t>(n) * 2654435761u + 0x9E3779B9u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  const double noise = (x / 4294967295.0) * 2 - 1;
  return noise * std::exp(-u * 60);
}

double noteFrequency(int semitonesFromA4) { return 440 * std::pow(2.0, semitonesFromA4 / 12.0); }

}  // namespace

void DemoSignal::Frame(std::int64_t n, float& left, float& right) {
  const double t = static_cast<double>(n) / kSampleRate;
  double l = 0, r = 0;
  // 0-2 s: a melody on the left alone; 2-4 s: an answer on the right alone.
  static constexpr int kMelody[] = {-9, -5, -2, 3, 7, 3, -2, -5};
  for (int i = 0; i < 8; ++i) {
    l += pluck(t, i * 0.25, 0.5, noteFrequency(kMelody[i]));
    r += pluck(t, 2 + i * 0.25, 0.5, noteFrequency(kMelody[7 - i] + 5));
  }
  // 4-6 s: noise bursts alternating between the sides.
  for (int i = 0; i < 16; ++i) {
    const double h = hat(n, t, 4 + i * 0.125);
    (i % 2 == 0 ? l : r) += 0.6 * h;
  }
  // 6-8 s: a centred chord with a bass on the left and a bell on the right.
  static constexpr int kChord[] = {-9, -5, -2};
  for (int note : kChord) {
    const double c = 0.4 * pluck(t, 6, 2, noteFrequency(note));
    l += c;
    r += c;
  }
  l += 0.8 * pluck(t, 6, 2, noteFrequency(-33));
  r += 0.5 * pluck(t, 6.5, 1.5, noteFrequency(27));
  left = static_cast<float>(0.35 * l);
  right = static_cast<float>(0.35 * r);
}

std::int64_t DemoSignal::Read(float* interleaved, std::int64_t frames) {
  const std::int64_t n = std::min(frames, kFrames - position_);
  for (std::int64_t i = 0; i < n; ++i) {
    Frame(position_ + i, interleaved[2 * i], interleaved[2 * i + 1]);
  }
  position_ += n;
  return n;
}

}  // namespace sondrel::render
