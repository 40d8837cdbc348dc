// A parameter value typed by the user, checked against the parameter's range
// before the plug-in converts it: plug-ins clamp a number outside the range to
// its nearest end, which would hide the mistake.
#pragma once

#include <string>

#include "base/error.h"
#include "plugin_instance.h"

namespace sondrel::render {

// The normalised value of `text` for `parameter`. Refused, with the range or
// the steps in the message: a number outside the plain range, a number that is
// not finite or too large for a double, a value between two steps of a
// stepped parameter, and a text too long to reach the plug-in whole.
zarnek::base::Result<double> ValueInRange(const PluginInstance& instance,
                                          const ParameterDescription& parameter,
                                          const std::string& text);

}  // namespace sondrel::render
