// A plug-in module opened the way a host opens it, with its exported entry
// points looked up and nothing called yet.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/library.h"
#include "vst3/factory_interfaces.h"

namespace zarnek::test_support {

struct ModuleExports {
  using GetFactoryFn = vst3::IPluginFactory* (*)();
  using EntryFn = bool (*)(void*);
  using ExitFn = bool (*)();
  using ZarnekIntFn = vst3::int32 (*)();

  std::unique_ptr<host::Library> library;
  void* handle = nullptr;
  GetFactoryFn getPluginFactory = nullptr;
  GetFactoryFn zarnekGetPluginFactory = nullptr;
  EntryFn moduleEntry = nullptr;  // Linux only
  ExitFn moduleExit = nullptr;    // Linux only
  EntryFn bundleEntry = nullptr;  // Linux and macOS
  ExitFn bundleExit = nullptr;    // Linux and macOS
  ExitFn initDll = nullptr;       // Windows
  ExitFn exitDll = nullptr;       // Windows
  ZarnekIntFn zarnekModuleEntry = nullptr;
  ZarnekIntFn zarnekModuleExit = nullptr;

  // Loads once per path and keeps the module for the life of the process, as
  // a scanning host does.
  static const ModuleExports& Get(const std::string& path) {
    static ModuleExports modules[4];
    static int count = 0;
    for (int i = 0; i < count; ++i) {
      if (modules[i].path == path) return modules[i];
    }
    ModuleExports& m = modules[count++];
    m.path = path;
    m.library = std::make_unique<host::Library>(path);
    m.handle = m.library->Handle();
    if (m.handle == nullptr) {
      ADD_FAILURE() << "load " << path << ": " << m.library->Error();
      return m;
    }
    m.getPluginFactory = m.Symbol<GetFactoryFn>("GetPluginFactory");
    m.zarnekGetPluginFactory = m.Symbol<GetFactoryFn>("zarnekGetPluginFactory");
#ifdef __linux__
    m.moduleEntry = m.Symbol<EntryFn>("ModuleEntry");
    m.moduleExit = m.Symbol<ExitFn>("ModuleExit");
#endif
#ifdef _WIN32
    m.initDll = m.Symbol<ExitFn>("InitDll");
    m.exitDll = m.Symbol<ExitFn>("ExitDll");
#else
    m.bundleEntry = m.Symbol<EntryFn>("bundleEntry");
    m.bundleExit = m.Symbol<ExitFn>("bundleExit");
#endif
    m.zarnekModuleEntry = m.Symbol<ZarnekIntFn>("zarnekModuleEntry");
    m.zarnekModuleExit = m.Symbol<ZarnekIntFn>("zarnekModuleExit");
    return m;
  }

  // The module entry every platform's hosts call (bundleEntry, InitDll).
  bool Enter() const { return initDll != nullptr ? initDll() : bundleEntry(nullptr); }
  // The module exit every platform's hosts call (bundleExit, ExitDll).
  bool Exit() const { return exitDll != nullptr ? exitDll() : bundleExit(); }

  template <class Fn>
  Fn Symbol(const char* name) const {
    void* address = library->Symbol(name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Fn>(address);
  }

  std::string path;
};

}  // namespace zarnek::test_support
