#include "framework/param/parameter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "framework/param/number.h"
#include "framework/param/smoother.h"
#include "framework/param/unit_range.h"

namespace sondrel::param {
namespace {

// Below this the logarithmic factor is too small to bend the mapping.
constexpr double kLogEpsilon = 0x1p-52;

std::string formatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[400];  // fixed notation of the largest double needs 309 digits
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace

double Parameter::GetPlain() const { return Denormalize(GetNormalized()); }

void Parameter::retarget(Smoother& smoother, double normalized) const {
  smoother.SetTarget(Denormalize(normalized));
}

double Parameter::Normalize(double plain) const {
  if (std::isnan(plain)) return 0;
  if (StepCount > 0) return ClampUnit((plain - Min) / StepCount);
  if (!(Max > Min)) return 0;
  const double r = ClampUnit((plain - Min) / (Max - Min));
  if (logarithmicFactor_ > kLogEpsilon && r > 0 && r < 1) {
    return std::log1p(r * logarithmicFactor_) / logarithmicScale_;
  }
  return r;
}

double Parameter::Denormalize(double normalized) const {
  double v = ClampUnit(normalized);  // NaN counts as 0
  if (StepCount > 0) return Min + std::round(StepCount * v);
  if (!(logarithmicFactor_ > 0)) return Min + v * (Max - Min);
  if (v == 0) return Min;
  if (v == 1) return Max;
  if (logarithmicFactor_ > kLogEpsilon) {
    v = ClampUnit(std::expm1(v * logarithmicScale_) / logarithmicFactor_);
  }
  return std::min(Min + v * (Max - Min), Max);
}

std::string Parameter::FormatValue(double normalized) const {
  return FormatPlain(Denormalize(normalized));
}

std::string Parameter::FormatPlain(double plain) const {
  if (formatFunc_) return formatFunc_(plain);
  return formatFixed(plain, StepCount > 0 ? 0 : 2);
}

base::Result<double> Parameter::ParseValue(std::string_view text) const {
  base::Result<double> plain = parseFunc_ ? parseFunc_(text) : ParseNumber(text);
  if (!plain.ok()) return plain.error;
  return Normalize(plain.value);
}

void Parameter::AttachSmoother(Smoother* smoother) {
  smoother_.store(smoother, std::memory_order_release);
}

}  // namespace sondrel::param
