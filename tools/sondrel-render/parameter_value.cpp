#include "parameter_value.h"

#include <algorithm>
#include <cmath>

#include "numbers.h"

namespace sondrel::render {

zarnek::base::Result<double> ValueInRange(const PluginInstance& instance,
                                          const ParameterDescription& parameter,
                                          const std::string& text) {
  if (const auto number = ParseDouble(text)) {
    const double a = instance.PlainOfValue(parameter.id, 0);
    const double b = instance.PlainOfValue(parameter.id, 1);
    const double low = std::min(a, b), high = std::max(a, b);
    if (!(*number >= low && *number <= high)) {
      std::string range = FormatShortest(low) + " to " + FormatShortest(high);
      if (!parameter.units.empty()) range += " " + parameter.units;
      if (parameter.stepCount > 0 && parameter.stepCount <= 32) {
        range += ":";
        for (std::int32_t k = 0; k <= parameter.stepCount; ++k) {
          const double step = static_cast<double>(k) / parameter.stepCount;
          range += (k == 0 ? " \"" : ", \"") + instance.TextOfValue(parameter.id, step) + "\"";
        }
      }
      return zarnek::base::Error::New("\"" + text + "\" is outside the range of \"" +
                                      parameter.title + "\" (" + range + ")");
    }
  }
  return instance.ValueFromText(parameter, text);
}

}  // namespace sondrel::render
