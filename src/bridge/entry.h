// The module's exported entry points. Only these symbols are visible outside
// the module; each waits for the module's start-up to finish first.
#pragma once

#include "vst3/factory_interfaces.h"

#define SONDREL_EXPORT extern "C" __attribute__((visibility("default")))

SONDREL_EXPORT sondrel::vst3::int32 zarnekModuleEntry();
SONDREL_EXPORT sondrel::vst3::int32 zarnekModuleExit();
SONDREL_EXPORT sondrel::vst3::IPluginFactory* zarnekGetPluginFactory();
SONDREL_EXPORT sondrel::vst3::IPluginFactory* GetPluginFactory();
// Platform entry points (entry_linux.cpp, entry_darwin.cpp); the bundle
// reference is not used.
SONDREL_EXPORT bool bundleEntry(void* bundle);
SONDREL_EXPORT bool bundleExit();
