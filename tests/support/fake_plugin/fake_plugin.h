// A plug-in class with a given descriptor and no processor.
#pragma once

#include <memory>
#include <string>

#include "framework/plugin/plugin.h"

namespace zarnek::test_support {

class FakePlugin final : public plugin::Plugin {
 public:
  FakePlugin(std::string id, std::string name) {
    info_.ID = std::move(id);
    info_.Name = std::move(name);
  }
  plugin::Info GetInfo() const override { return info_; }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override { return nullptr; }

 private:
  plugin::Info info_;
};

inline std::shared_ptr<const plugin::Plugin> fake(std::string id, std::string name = "Fake") {
  return std::make_shared<FakePlugin>(std::move(id), std::move(name));
}

}  // namespace zarnek::test_support
