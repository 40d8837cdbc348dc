// The moduleinfo.json a bundle carries for hosts that read it without loading
// the module: the factory's report under the module's name and version.
#pragma once

#include <string>

#include "factory_report.h"

namespace zarnek::moduleinfo {

// The JSON text. A class that reports no version of its own is given the
// module's; text that is not UTF-8 has each bad byte replaced by U+FFFD.
std::string ModuleInfoJson(const FactoryReport& factory, const std::string& moduleName,
                           const std::string& moduleVersion);

}  // namespace zarnek::moduleinfo
