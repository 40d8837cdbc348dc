#include "bridge/abi/entry.h"

#include "bridge/abi/factory.h"
#include "bridge/registry/startup.h"
#include "vst3/factory_interfaces.h"

using namespace zarnek;

// Module entry and exit keep no state: the module is ready once its start-up
// has run, so the factory works whether or not, and in whatever order, the
// host calls them.
ZARNEK_EXPORT vst3::int32 zarnekModuleEntry() {
  bridge::AwaitModuleStartup();
  return 1;
}

ZARNEK_EXPORT vst3::int32 zarnekModuleExit() {
  bridge::AwaitModuleStartup();
  return 1;
}

ZARNEK_EXPORT vst3::IPluginFactory* zarnekGetPluginFactory() {
  bridge::AwaitModuleStartup();
  return bridge::AcquireFactory();
}

ZARNEK_EXPORT vst3::IPluginFactory* GetPluginFactory() { return zarnekGetPluginFactory(); }
