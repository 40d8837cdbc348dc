#include "bridge/entry.h"

#include <atomic>

#include "bridge/factory.h"
#include "bridge/startup.h"
#include "vst3/factory_interfaces.h"

namespace {

// Set by module entry and cleared by module exit; nothing depends on it, so
// the factory works whether or not the host called them.
constinit std::atomic<bool> moduleInitialized{false};

}  // namespace

using namespace sondrel;

SONDREL_EXPORT vst3::int32 zarnekModuleEntry() {
  bridge::AwaitModuleStartup();
  moduleInitialized.store(true);
  return 1;
}

SONDREL_EXPORT vst3::int32 zarnekModuleExit() {
  bridge::AwaitModuleStartup();
  moduleInitialized.store(false);
  return 1;
}

SONDREL_EXPORT vst3::IPluginFactory* zarnekGetPluginFactory() {
  bridge::AwaitModuleStartup();
  return bridge::AcquireFactory();
}

SONDREL_EXPORT vst3::IPluginFactory* GetPluginFactory() { return zarnekGetPluginFactory(); }
