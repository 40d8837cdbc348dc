// The test module's classes. Each class lives in one file under classes/ and
// adds itself with ZARNEK_TEST_CLASS(maker); the module's start-up registers
// them all, in link order, after every such file has added its class.
#pragma once

#include <memory>

#include "bridge/registry/product.h"
#include "framework/plugin/plugin.h"

namespace zarnek::testmodule {

// The reverse-domain prefix of every test class ID.
inline constexpr char kTestClassPrefix[] = "com.velloran.test.";

using PluginMaker = std::shared_ptr<const plugin::Plugin> (*)();

// Adds a class to the module's list. Called at load time only.
void AddTestClass(PluginMaker maker) noexcept;

// Appends every class added so far, in the order they were added. Called by
// a module's start-up.
void AppendTestClasses(bridge::PluginList& plugins);

}  // namespace zarnek::testmodule

// Load-time constructors of this priority run before the module's start-up,
// which has the default priority.
#define ZARNEK_TEST_CLASS(maker)                                               \
  __attribute__((constructor(200))) static void zarnekAddTestClass_##maker() { \
    ::zarnek::testmodule::AddTestClass(&maker);                                \
  }
