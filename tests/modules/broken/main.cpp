// ZarnekBroken.vst3: a module whose start-up registration fails (two classes
// with one class ID), so host tests can see that loading it reports the
// failure and leaves a usable, empty factory instead of ending the host.
#include <memory>

#include "bridge/registry/product.h"
#include "bridge/registry/startup.h"
#include "framework/plugin/plugin.h"

namespace zarnek::testmodule {
namespace {

class SameID final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {"com.velloran.test.same", "Same", "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override { return nullptr; }
};

void startModule() {
  bridge::Product product;
  product.name = "ZarnekBroken";
  product.plugins = {std::make_shared<SameID>(), std::make_shared<SameID>()};
  product.RegisterOrReport();
}

__attribute__((constructor)) void loadModule() { bridge::RunModuleStartup(nullptr, startModule); }

}  // namespace
}  // namespace zarnek::testmodule
