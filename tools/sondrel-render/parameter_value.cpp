#include "parameter_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "numbers.h"

namespace sondrel::render {

namespace {

// A VST 3 value text is a String128: 127 UTF-16 units and a terminator. A
// longer text would reach the plug-in cut short, so it is refused instead.
constexpr std::size_t kMaxValueUnits = 127;

std::size_t utf16Units(const std::string& text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // each character's first byte
    if (byte >= 0xF0) ++units;           // beyond U+FFFF: a surrogate pair
  }
  return units;
}

// The text is a whole decimal number, but too large (or too small) for a double.
bool isOutOfRangeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc::result_out_of_range && ptr == end;
}

// "0 to 100 %", or for a short list of steps "0 to 2: "a", "b", "c"".
std::string describeRange(const PluginInstance& instance, const ParameterDescription& parameter,
                          double low, double high) {
  std::string range = FormatShortest(low) + " to " + FormatShortest(high);
  if (!parameter.units.empty()) range += " " + parameter.units;
  if (parameter.stepCount > 0 && parameter.stepCount <= 32) {
    range += ":";
    for (std::int32_t k = 0; k <= parameter.stepCount; ++k) {
      const double step = static_cast<double>(k) / parameter.stepCount;
      range += (k == 0 ? " \"" : ", \"") + instance.TextOfValue(parameter.id, step) + "\"";
    }
  }
  return range;
}

// "0 "handcrafted", 1 "matched IRCAM", 2 "matched HDPHX"": the plain value of
// each step with its text; for a long list its spacing instead.
std::string describeSteps(const PluginInstance& instance, const ParameterDescription& parameter,
                          double low, double high) {
  if (parameter.stepCount > 32) {
    return std::to_string(parameter.stepCount + 1) + " steps from " + FormatShortest(low) + " to " +
           FormatShortest(high);
  }
  std::string steps;
  for (std::int32_t k = 0; k <= parameter.stepCount; ++k) {
    const double step = static_cast<double>(k) / parameter.stepCount;
    steps += (k == 0 ? "" : ", ") + FormatShortest(instance.PlainOfValue(parameter.id, step)) +
             " \"" + instance.TextOfValue(parameter.id, step) + "\"";
  }
  return steps;
}

// Whether `number` is the plain value of one of the parameter's steps.
bool isWholeStep(const PluginInstance& instance, const ParameterDescription& parameter,
                 double number, double low, double high) {
  // Plain values of steps come out of the plug-in's arithmetic: a whole number
  // typed by the user may differ from them in the last bits.
  const double tolerance = 1e-9 * std::max(1.0, high - low);
  for (std::int32_t k = 0; k <= parameter.stepCount; ++k) {
    const double step = static_cast<double>(k) / parameter.stepCount;
    if (std::abs(instance.PlainOfValue(parameter.id, step) - number) <= tolerance) return true;
  }
  return false;
}

}  // namespace

zarnek::base::Result<double> ValueInRange(const PluginInstance& instance,
                                          const ParameterDescription& parameter,
                                          const std::string& text) {
  const double a = instance.PlainOfValue(parameter.id, 0);
  const double b = instance.PlainOfValue(parameter.id, 1);
  const double low = std::min(a, b), high = std::max(a, b);
  const std::string quoted = "\"" + text + "\"";
  if (utf16Units(text) > kMaxValueUnits) {
    return zarnek::base::Error::New(
        "the value for \"" + parameter.title + "\" is " + std::to_string(utf16Units(text)) +
        " characters long; a plug-in takes at most " + std::to_string(kMaxValueUnits));
  }
  const auto number = ParseDouble(text);
  if ((number && !std::isfinite(*number)) || isOutOfRangeNumber(text)) {
    return zarnek::base::Error::New(quoted + " is not a finite number in the range of \"" +
                                    parameter.title + "\" (" +
                                    describeRange(instance, parameter, low, high) + ")");
  }
  if (!number) return instance.ValueFromText(parameter, text);
  if (!(*number >= low && *number <= high)) {
    return zarnek::base::Error::New(quoted + " is outside the range of \"" + parameter.title +
                                    "\" (" + describeRange(instance, parameter, low, high) + ")");
  }
  if (parameter.stepCount > 0) {
    // A stepped parameter takes whole steps only: the plug-in would round a
    // value between two of them to one it chose.
    if (!isWholeStep(instance, parameter, *number, low, high)) {
      return zarnek::base::Error::New(quoted + " is not one of the steps of \"" + parameter.title +
                                      "\" (" + describeSteps(instance, parameter, low, high) + ")");
    }
  }
  return instance.ValueFromText(parameter, text);
}

}  // namespace sondrel::render
