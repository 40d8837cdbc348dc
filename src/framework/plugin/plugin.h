// The contract of one plug-in class: its descriptor and a processor factory.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "framework/plugin/info.h"
#include "framework/plugin/processor.h"

namespace zarnek::plugin {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual Info GetInfo() const = 0;  // [main-thread]
  // A new processor for one instance, or nullptr.
  virtual std::unique_ptr<Processor> CreateProcessor() const = 0;  // [main-thread]
};

// The class of a processor type that is default-constructible: its descriptor
// as given, and a new `P` for each instance.
template <class P>
class ProcessorClass final : public Plugin {
  static_assert(std::is_base_of_v<Processor, P>, "a plug-in class makes processors");

 public:
  explicit ProcessorClass(Info info) : info_(std::move(info)) {}
  Info GetInfo() const override { return info_; }
  std::unique_ptr<Processor> CreateProcessor() const override { return std::make_unique<P>(); }

 private:
  Info info_;
};

// The usual plug-in class in one line: `return MakePlugin<MyProcessor>({...});`
template <class P>
std::shared_ptr<const Plugin> MakePlugin(Info info) {
  return std::make_shared<ProcessorClass<P>>(std::move(info));
}

}  // namespace zarnek::plugin
