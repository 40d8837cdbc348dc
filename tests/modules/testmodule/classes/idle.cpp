// "Idle": a stereo effect that leaves its outputs as they are. It proves the
// test module's class mechanism and gives host tests a class that builds.
#include <memory>

#include "framework/plugin/base_processor.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

class IdleProcessor final : public plugin::BaseProcessor {
 public:
  void ProcessAudio(process::Context&) override {}
};

class Idle final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "idle", "Idle", "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<IdleProcessor>();
  }
};

std::shared_ptr<const plugin::Plugin> makeIdle() { return std::make_shared<Idle>(); }
ZARNEK_TEST_CLASS(makeIdle)

}  // namespace
}  // namespace zarnek::testmodule
