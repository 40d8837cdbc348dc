// Parameter automation read from a text file: one point per line,
//   time_seconds parameter value
// where the parameter is a name or an ID (a name with blanks in double quotes)
// and the value is the rest of the line, as text for the plug-in to convert.
// '#' starts a comment to the end of the line (outside double quotes); blank
// lines are skipped. Times never go backwards. Each point is a step: the value
// holds from its sample until the next point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace sondrel::render {

struct AutomationPoint {
  double seconds = 0;
  std::string parameter;
  std::string value;
  int line = 0;
};

// The points in file order; an unreadable line, or a time before the one
// above it, fails with its line number.
zarnek::base::Result<std::vector<AutomationPoint>> ParseAutomation(std::string_view text,
                                                                   std::string_view fileName);

// Reads and parses the file at `path`.
zarnek::base::Result<std::vector<AutomationPoint>> ReadAutomationFile(const std::string& path);

}  // namespace sondrel::render
