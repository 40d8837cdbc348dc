// A plug-in library's registration record: its display name, the factory
// information and its classes, registered once at start-up.
#pragma once

#include <string>

#include "base/error.h"
#include "bridge/registry/class_registry.h"

namespace zarnek::bridge {

struct Product {
  std::string name;     // prefixes registration errors
  FactoryInfo factory;  // left as it is when all three members are empty
  PluginList plugins;   // one per class, in the order the factory reports them

  // Sets the factory information (unless entirely empty) and registers the
  // classes; the error is "<Name>: <cause>". No classes: nothing changes.
  base::Error Register() const;

  // Register for a library's start-up. A failure must not take the host down
  // in the middle of a plug-in scan: it is written as "zarnek: <error>" to
  // stderr and the class list is left empty, so the library offers nothing.
  void RegisterOrReport() const noexcept;
};

}  // namespace zarnek::bridge
