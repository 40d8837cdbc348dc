// The module's description for hosts that read it without loading the module:
// the moduleinfo.json in the bundle's Contents/Resources folder, written from
// the registered classes and factory information, the values the factory
// reports to a host that does load it.
#pragma once

#include <string>

namespace zarnek::bridge {

// The JSON text for the registered classes, under the module name and version
// given; each class with the texts the factory's class records report.
std::string ModuleInfoJson(const std::string& moduleName, const std::string& version);

}  // namespace zarnek::bridge
