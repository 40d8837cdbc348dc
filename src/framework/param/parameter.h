// One automatable control: a plain range, a normalised current value held in
// one atomic word, the mappings between the two and the default text forms.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/line_allocator.h"
#include "framework/param/unit_range.h"

namespace zarnek::param {

class Smoother;

// Parameter flags (the host's parameter-info flags); others pass through.
inline constexpr std::uint32_t kCanAutomate = 1;
inline constexpr std::uint32_t kIsReadOnly = 2;
inline constexpr std::uint32_t kIsList = 8;
inline constexpr std::uint32_t kIsHidden = 16;
inline constexpr std::uint32_t kIsProgramChange = 0x8000;
inline constexpr std::uint32_t kIsBypass = 0x10000;

// Plain value -> text.
using FormatFunc = std::function<std::string(double plain)>;
// Text -> plain value, or an error.
using ParseFunc = std::function<base::Result<double>(std::string_view text)>;

// Its value is written by the audio thread at every change: each parameter
// sits on cache lines of its own, apart from other instances' parameters.
class alignas(base::kCacheLine) Parameter {
 public:
  Parameter() = default;
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  // Descriptive fields, set while building and read-only afterwards.
  std::uint32_t id = 0;
  std::string name;
  std::string shortName;
  std::string unit;
  double min = 0;
  double max = 1;
  double defaultValue = 0;     // normalised
  std::int32_t stepCount = 0;  // <= 0: continuous; n: the n + 1 values Min, Min + 1, ..., Min + n
  std::uint32_t flags = 0;
  std::int32_t unitID = 0;

  // Atomic, lock-free and allocation-free: safe on the audio thread.
  double GetNormalized() const {
    return std::bit_cast<double>(value_.load(std::memory_order_acquire));
  }
  double GetPlain() const;
  // NaN and infinities are ignored, other values clamped to 0..1 (-0 stored
  // as +0); an attached smoother then gets the plain value as its target.
  void SetNormalized(double normalized) {
    if (!std::isfinite(normalized)) return;
    const double v = ClampUnit(normalized);
    // A plain release store: a read-modify-write would fence the audio
    // thread at every change and order nothing more.
    value_.store(std::bit_cast<std::uint64_t>(v), std::memory_order_release);
    if (Smoother* s = smoother_.load(std::memory_order_acquire)) retarget(*s, v);
  }
  void SetPlain(double plain) {
    if (std::isfinite(plain)) SetNormalized(Normalize(plain));
  }

  // Inline for linear and stepped ranges, which the audio thread maps at
  // every change; the logarithmic curve is worked out of line.
  double Normalize(double plain) const {
    if (std::isnan(plain)) return 0;
    if (stepCount > 0) return ClampUnit((plain - min) / stepCount);
    if (!(max > min)) return 0;
    const double r = ClampUnit((plain - min) / (max - min));
    if (logarithmicFactor_ > kLogEpsilon && r > 0 && r < 1) return normalizeLogarithmic(r);
    return r;
  }
  double Denormalize(double normalized) const {
    const double v = ClampUnit(normalized);  // NaN counts as 0
    if (stepCount > 0) return min + std::round(stepCount * v);
    if (!(logarithmicFactor_ > 0)) return min + v * (max - min);
    return denormalizeLogarithmic(v);
  }

  // The custom formatter's text, else "%.2f" (continuous) or "%.0f" (stepped)
  // of the plain value; no unit appended.
  std::string FormatValue(double normalized) const;
  // The same for a plain value, as it stands (not clamped to the range).
  std::string FormatPlain(double plain) const;
  // The custom parser's plain value, or a decimal number (see ParseNumber),
  // mapped to the normalised range.
  base::Result<double> ParseValue(std::string_view text) const;

  bool IsStepped() const { return stepCount > 0; }
  bool IsLogarithmic() const { return logarithmicFactor_ > 0; }

  // The smoother follows the plain value from now on; nullptr detaches. The
  // parameter does not own it: it must outlive its attachment.
  void AttachSmoother(Smoother* smoother);
  Smoother* GetSmoother() const { return smoother_.load(std::memory_order_acquire); }

 private:
  friend class Builder;

  // Below this the logarithmic factor is too small to bend the mapping.
  static constexpr double kLogEpsilon = 0x1p-52;

  void retarget(Smoother& smoother, double normalized) const;
  // r in (0, 1) on the logarithmic curve.
  double normalizeLogarithmic(double r) const;
  // v in [0, 1] of a range with a positive logarithmic factor.
  double denormalizeLogarithmic(double v) const;

  std::atomic<std::uint64_t> value_{0};
  std::atomic<Smoother*> smoother_{nullptr};
  double logarithmicFactor_ = 0;
  double logarithmicScale_ = 0;
  FormatFunc formatFunc_;
  ParseFunc parseFunc_;
};

}  // namespace zarnek::param
