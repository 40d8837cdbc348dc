// The module's exported entry points. Only these symbols are visible outside
// the module; each waits for the module's start-up to finish first.
#pragma once

#include "vst3/factory_interfaces.h"

#define ZARNEK_EXPORT extern "C" __attribute__((visibility("default")))

ZARNEK_EXPORT zarnek::vst3::int32 zarnekModuleEntry();
ZARNEK_EXPORT zarnek::vst3::int32 zarnekModuleExit();
ZARNEK_EXPORT zarnek::vst3::IPluginFactory* zarnekGetPluginFactory();
ZARNEK_EXPORT zarnek::vst3::IPluginFactory* GetPluginFactory();
// Each platform's own entry points (module entry and exit under the names its
// hosts look for) are in entry_linux.cpp, entry_darwin.cpp, entry_windows.cpp.
