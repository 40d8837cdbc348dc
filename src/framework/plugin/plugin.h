// The contract of one plug-in class: its descriptor and a processor factory.
#pragma once

#include <memory>

#include "framework/plugin/info.h"
#include "framework/plugin/processor.h"

namespace zarnek::plugin {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual Info GetInfo() const = 0;
  // A new processor for one instance, or nullptr.
  virtual std::unique_ptr<Processor> CreateProcessor() const = 0;
};

}  // namespace zarnek::plugin
