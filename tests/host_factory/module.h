// A plug-in module loaded the way a host loads it: dlopen of the bundle's
// shared object and its exported entry points, nothing else.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "vst3/factory_interfaces.h"

namespace sondrel::test_support {

struct LoadedModule {
  using GetFactoryFn = vst3::IPluginFactory* (*)();
  using EntryFn = bool (*)(void*);
  using ExitFn = bool (*)();
  using ZarnekIntFn = vst3::int32 (*)();

  void* handle = nullptr;
  GetFactoryFn GetPluginFactory = nullptr;
  GetFactoryFn zarnekGetPluginFactory = nullptr;
  EntryFn ModuleEntry = nullptr;  // Linux only
  ExitFn ModuleExit = nullptr;    // Linux only
  EntryFn bundleEntry = nullptr;
  ExitFn bundleExit = nullptr;
  ZarnekIntFn zarnekModuleEntry = nullptr;
  ZarnekIntFn zarnekModuleExit = nullptr;

  // Loads once per path and keeps the module for the life of the process, as
  // a scanning host does.
  static const LoadedModule& Get(const std::string& path) {
    static LoadedModule modules[3];
    static int count = 0;
    for (int i = 0; i < count; ++i) {
      if (modules[i].path == path) return modules[i];
    }
    LoadedModule& m = modules[count++];
    m.path = path;
    m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m.handle == nullptr) {
      ADD_FAILURE() << "dlopen " << path << ": " << dlerror();
      return m;
    }
    m.GetPluginFactory = m.symbol<GetFactoryFn>("GetPluginFactory");
    m.zarnekGetPluginFactory = m.symbol<GetFactoryFn>("zarnekGetPluginFactory");
#ifdef __linux__
    m.ModuleEntry = m.symbol<EntryFn>("ModuleEntry");
    m.ModuleExit = m.symbol<ExitFn>("ModuleExit");
#endif
    m.bundleEntry = m.symbol<EntryFn>("bundleEntry");
    m.bundleExit = m.symbol<ExitFn>("bundleExit");
    m.zarnekModuleEntry = m.symbol<ZarnekIntFn>("zarnekModuleEntry");
    m.zarnekModuleExit = m.symbol<ZarnekIntFn>("zarnekModuleExit");
    return m;
  }

  template <class Fn>
  Fn symbol(const char* name) const {
    void* address = dlsym(handle, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Fn>(address);
  }

  std::string path;
};

}  // namespace sondrel::test_support
