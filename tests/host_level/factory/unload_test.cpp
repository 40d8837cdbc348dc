// Hosts unload a module after scanning it and may load it again later.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/library.h"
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
    EXPECT_EQ(dlopen(SONDREL_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << round;
  }
}

}  // namespace
}  // namespace zarnek
