// "No Processor": a class whose processor factory gives nothing, so creating
// an instance of it must fail without registering anything.
#include <memory>

#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

class NoProcessor final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "no-processor", "No Processor", "1.0.0", "Zarnek",
            "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override { return nullptr; }
};

std::shared_ptr<const plugin::Plugin> makeNoProcessor() { return std::make_shared<NoProcessor>(); }
ZARNEK_TEST_CLASS(makeNoProcessor)

}  // namespace
}  // namespace zarnek::testmodule
