// Hosts unload a module after scanning it and may load it again later: with
// the factory alone, and as a host kit does it, around the platform's module
// entry and exit (ModuleEntry/ModuleExit, InitDll/ExitDll) with an instance
// made and released in between.
#include <gtest/gtest.h>

#include "host/library.h"
#include "host/module.h"
#include "module_host.h"
#include "module_mapped.h"
#include "vst3/factory_interfaces.h"

namespace zarnek {
namespace {

using GetFactoryFn = vst3::IPluginFactory* (*)();

struct Scan {
  vst3::int32 classes = -1;
  vst3::uint32 finalCount = 1;
};

Scan scanOnce(const char* path) {
  Scan scan;
  host::Library library(path, host::Library::OnClose::Unmap);
  EXPECT_TRUE(library.IsOpen()) << library.Error();
  if (!library.IsOpen()) return scan;
  EXPECT_TRUE(testhost::ModuleMapped(path));
  auto getFactory = library.Function<GetFactoryFn>("GetPluginFactory");
  EXPECT_NE(getFactory, nullptr);
  if (getFactory != nullptr) {
    vst3::IPluginFactory* factory = getFactory();
    EXPECT_NE(factory, nullptr);
    if (factory != nullptr) {
      scan.classes = factory->lpVtbl->countClasses(factory);
      scan.finalCount = factory->lpVtbl->release(factory);
    }
  }
  EXPECT_TRUE(library.Close());
  return scan;
}

TEST(ModuleUnload, ScanUnloadAndLoadAgain) {
  for (int round = 0; round < 3; ++round) {
    Scan scan = scanOnce(SONDREL_MODULE_PATH);
    EXPECT_EQ(scan.classes, 2) << round;
    EXPECT_EQ(scan.finalCount, 0u) << round;
    // Nothing keeps the module mapped once the host closed it.
    EXPECT_FALSE(testhost::ModuleMapped(SONDREL_MODULE_PATH)) << round;
  }
}

TEST(ModuleUnload, EntryInstanceExitUnloadAndLoadAgain) {
  for (int round = 0; round < 3; ++round) {
    {
      auto module = host::Module::Open(SONDREL_MODULE_PATH, host::Library::OnClose::Unmap);
      ASSERT_TRUE(module.Ok()) << module.error.Message();
      EXPECT_TRUE(testhost::ModuleMapped(SONDREL_MODULE_PATH));
      ASSERT_EQ(module.value->Classes().size(), 2u) << round;
      for (const host::ClassEntry& c : module.value->Classes()) {
        testhost::HostInstance instance(module.value->Factory(), c.cid);
        ASSERT_TRUE(instance) << c.name << " " << round;
        EXPECT_TRUE(instance.Start(48000, 256)) << c.name << " " << round;
        instance.Stop();
      }
    }  // the factory's release, the module's exit, then unloading
    EXPECT_FALSE(testhost::ModuleMapped(SONDREL_MODULE_PATH)) << round;
  }
}

}  // namespace
}  // namespace zarnek
