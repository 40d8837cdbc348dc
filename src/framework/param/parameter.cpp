/*
 * Works out the logarithmic mapping in both directions, converts values to and from text and
 * attaches the smoother. Text goes through the custom function when one is set, else through fixed
 * notation or ParseNumber; ParseValue returns a normalised value and does not store it.
 */
#include "framework/param/parameter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "framework/param/number.h"
#include "framework/param/smoother.h"
#include "framework/param/unit_range.h"

namespace zarnek::param {
namespace {

std::string formatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[400];  // fixed notation of the largest double needs 309 digits
  // Callers ask for at most 2 decimals, so sign, digits, point and decimals take 313 characters at
  // most.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace

double Parameter::GetPlain() const { return Denormalize(GetNormalized()); }

void Parameter::retarget(Smoother& smoother, double normalized) const {
  smoother.SetTarget(Denormalize(normalized));
}

double Parameter::normalizeLogarithmic(double r) const {
  // With factor 9, r = 0.5 gives ln 5.5 / ln 10, about 0.74.
  return std::log1p(r * logarithmicFactor_) / logarithmicScale_;
}

double Parameter::denormalizeLogarithmic(double v) const {
  // The ends are returned exactly, so rounding in the curve cannot miss them.
  if (v == 0) return min;
  if (v == 1) return max;
  if (logarithmicFactor_ > kLogEpsilon) {
    // Undoes normalizeLogarithmic: with factor 9, v = 0.5 gives (sqrt(10) - 1) / 9, about 0.24.
    v = ClampUnit(std::expm1(v * logarithmicScale_) / logarithmicFactor_);
  }
  return std::min(min + v * (max - min), max);
}

std::string Parameter::FormatValue(double normalized) const {
  return FormatPlain(Denormalize(normalized));
}

std::string Parameter::FormatPlain(double plain) const {
  if (formatFunc_) return formatFunc_(plain);
  return formatFixed(plain, stepCount > 0 ? 0 : 2);
}

base::Result<double> Parameter::ParseValue(std::string_view text) const {
  base::Result<double> plain = parseFunc_ ? parseFunc_(text) : ParseNumber(text);
  if (!plain.Ok()) return plain.error;
  return Normalize(plain.value);
}

void Parameter::AttachSmoother(Smoother* smoother) {
  // Sends no target: the smoother first gets one at the next SetNormalized.
  smoother_.store(smoother, std::memory_order_release);
}

}  // namespace zarnek::param
