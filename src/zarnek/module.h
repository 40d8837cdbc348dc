// A plug-in module's whole entry code:
//
//   #include "zarnek/module.h"
//   ZARNEK_MODULE(my::GainClass, my::DelayClass)
//
// naming functions that return std::shared_ptr<const zarnek::plugin::Plugin>,
// one per class, in the order the factory lists them. The module's name and
// the factory's vendor, URL and e-mail come from zarnek_add_vst3_plugin(),
// which builds the file the macro is in.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/plugin/plugin.h"

namespace zarnek::module {

// Makes one plug-in class; called once, during the module's start-up.
using ClassMaker = std::shared_ptr<const plugin::Plugin> (*)();

// A module as ZARNEK_MODULE describes it.
struct Definition {
  const char* name;    // the bundle name; prefixes registration errors
  const char* vendor;  // the factory's vendor, URL and e-mail
  const char* url;
  const char* email;
  const ClassMaker* classes;  // in the order the factory lists them
  std::size_t classCount;
};

// The module's start-up, run once from its load-time constructor: the DSP
// kernels, then the editor timer table, then the classes. Every exported
// entry point waits for it. Nothing escapes: a failure is written as
// "zarnek: <error>" to stderr and leaves the factory without classes.
void Start(const Definition& definition) noexcept;

}  // namespace zarnek::module

// The module's load-time constructor, starting the module with the classes
// the arguments make; outside a zarnek_add_vst3_plugin() build it fails to
// compile with a message that says so.
#if defined(ZARNEK_BUNDLE_NAME) && defined(ZARNEK_VENDOR) && defined(ZARNEK_URL) && \
    defined(ZARNEK_EMAIL)
#define ZARNEK_MODULE(...)                                                              \
  namespace {                                                                           \
  constexpr ::zarnek::module::ClassMaker zarnekModuleClasses[] = {__VA_ARGS__};         \
  constexpr ::zarnek::module::Definition zarnekModuleDefinition{                        \
      ZARNEK_BUNDLE_NAME,  ZARNEK_VENDOR,                                               \
      ZARNEK_URL,          ZARNEK_EMAIL,                                                \
      zarnekModuleClasses, sizeof zarnekModuleClasses / sizeof zarnekModuleClasses[0]}; \
  __attribute__((constructor)) void zarnekLoadModule() {                                \
    ::zarnek::module::Start(zarnekModuleDefinition);                                    \
  }                                                                                     \
  }
#else
#define ZARNEK_MODULE(...)                                           \
  static_assert(false,                                               \
                "ZARNEK_MODULE belongs in a source of the module's " \
                "zarnek_add_vst3_plugin(), which defines its name and vendor");
#endif
