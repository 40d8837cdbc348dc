// A plug-in class with a given descriptor and no processor.
#pragma once

#include <memory>
#include <string>

#include "framework/plugin/plugin.h"

namespace zarnek::test_support {

class FakePlugin final : public plugin::Plugin {
 public:
  FakePlugin(std::string id, std::string name) {
    info_.id = std::move(id);
    info_.name = std::move(name);
  }
  plugin::Info GetInfo() const override { return info_; }
  // Gives an empty pointer, so callers can list and describe this plug-in but have nothing to
  // process with.
  std::unique_ptr<plugin::Processor> CreateProcessor() const override { return nullptr; }

 private:
  plugin::Info info_;
};

// Shared ownership of a const Plugin, so holders reach only its const calls; tests that look only
// at the id leave out the name.
inline std::shared_ptr<const plugin::Plugin> Fake(std::string id, std::string name = "Fake") {
  return std::make_shared<FakePlugin>(std::move(id), std::move(name));
}

}  // namespace zarnek::test_support
