// A parameter value typed by the user, checked against the parameter's range
// before the plug-in converts it: plug-ins clamp a number outside the range to
// its nearest end, which would hide the mistake.
#pragma once

#include <string>

#include "base/error.h"
#include "plugin_instance.h"

namespace sondrel::render {

// The normalised value of `text` for `parameter`; a number outside the plain
// range is refused with the range in the message.
zarnek::base::Result<double> ValueInRange(const PluginInstance& instance,
                                          const ParameterDescription& parameter,
                                          const std::string& text);

}  // namespace sondrel::render
