#include "framework/param/smoother.h"

#include <cmath>

namespace zarnek::param {
namespace {

// Longest linear ramp, in samples; longer rates are cut to it.
constexpr double kMaxRampSamples = 1e9;

}  // namespace

Smoother::Smoother(SmoothingType type, double rate, double threshold)
    : smoothingType_(type), rate_(rate), threshold_(threshold) {}

void Smoother::SetTarget(double target) {
  if (!std::isfinite(target)) return;
  if (std::fabs(target - target_.load(std::memory_order_relaxed)) <
      threshold_.load(std::memory_order_relaxed)) {
    return;
  }
  target_.store(target, std::memory_order_relaxed);
  smoothing_.store(true, std::memory_order_release);
}

void Smoother::Reset(double value) {
  if (!std::isfinite(value)) return;
  target_.store(value, std::memory_order_relaxed);
  current_.store(value, std::memory_order_relaxed);
  smoothing_.store(false, std::memory_order_release);
  ackTarget_ = value;
  step_ = 0;
  remaining_ = 0;
}

double Smoother::Next() {
  const double target = target_.load(std::memory_order_relaxed);
  double current = current_.load(std::memory_order_relaxed);
  const double rate = rate_.load(std::memory_order_relaxed);
  if (target != ackTarget_) {
    // A new target: start a fresh ramp from where we are.
    ackTarget_ = target;
    const double samples = rate >= 1 ? std::fmin(std::floor(rate), kMaxRampSamples) : 1;
    remaining_ = static_cast<std::int64_t>(samples);
    step_ = (target - current) / samples;
  }
  if (current == target) {
    remaining_ = 0;
  } else if (smoothingType_ == SmoothingType::Linear) {
    current = --remaining_ > 0 ? current + step_ : target;
  } else {
    const double fraction = rate > 0 && rate < 1 ? rate : 1;
    current += (target - current) * fraction;
    if (std::fabs(target - current) <= 1e-12 * std::fmax(1.0, std::fabs(target))) current = target;
  }
  current_.store(current, std::memory_order_relaxed);
  // A target set meanwhile is picked up by the next call, which raises the
  // flag again.
  if (current == target) smoothing_.store(false, std::memory_order_release);
  return current;
}

}  // namespace zarnek::param
