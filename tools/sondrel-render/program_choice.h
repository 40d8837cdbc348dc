// --program: a factory program chosen by name or index.
#pragma once

#include <string>

#include "base/error.h"
#include "plugin_instance.h"

namespace sondrel::render {

// Sets the plug-in's program-change parameter to the factory program named
// `nameOrIndex` (exactly, then ignoring ASCII case) or numbered so (from 0).
zarnek::base::Error SelectProgram(PluginInstance& instance, const std::string& nameOrIndex);

// "0 "Unity", 1 "Half", ..." for --list and for error messages.
std::string ProgramNames(const ProgramList& list);

}  // namespace sondrel::render
