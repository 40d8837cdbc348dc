// Follows a parameter's plain value toward a target, sample by sample.
#pragma once

#include <atomic>
#include <cstdint>

namespace zarnek::param {

enum class SmoothingType : std::int32_t {
  // Reaches the target in a straight line over `rate` samples.
  Linear = 0,
  // Moves a fraction `rate` (0..1] of the remaining distance each sample.
  Exponential = 1,
};

class Smoother {
 public:
  // rate: ramp length in samples (Linear) or per-sample fraction
  // (Exponential). A target closer than threshold to the current one is
  // ignored.
  Smoother(SmoothingType type, double rate, double threshold = 0);

  // Any thread. NaN and infinities are ignored; so is a target within
  // threshold of the current target.
  void SetTarget(double target);
  // Jumps to value at once: current = target = value, no ramp. Not while
  // another thread runs Next.
  void Reset(double value);

  // The audio thread: advances one sample and returns the new current value.
  double Next();
  double Current() const { return current_.load(std::memory_order_relaxed); }
  double Target() const { return target_.load(std::memory_order_relaxed); }
  // True from an accepted SetTarget until the ramp has reached it.
  bool IsSmoothing() const { return smoothing_.load(std::memory_order_acquire); }

 private:
  SmoothingType smoothingType_;
  std::atomic<double> target_{0};
  std::atomic<double> current_{0};
  std::atomic<double> rate_{0};
  std::atomic<double> threshold_{0};
  std::atomic<bool> smoothing_{false};
  // Audio-thread state of the running ramp.
  double ackTarget_ = 0;
  double step_ = 0;
  std::int64_t remaining_ = 0;
};

}  // namespace zarnek::param
