// "Faulty Process": a stereo pass-through whose ProcessAudio, while its
// "Fault" parameter is on, writes part of the block and then throws. Host
// tests use it to see a failure contained and the instance still usable.
#include <memory>
#include <stdexcept>

#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/process/context.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

class FaultyProcessor final : public plugin::BaseProcessor {
 public:
  FaultyProcessor() { Parameters().Add(param::New(0, "Fault").Steps(1).Build()); }

  void ProcessAudio(process::Context& context) override {
    context.CopyInputToOutput();
    if (context.Param(0) >= 0.5) {
      for (auto& channel : context.output) {
        if (!channel.empty()) channel[0] = 0.75f;
      }
      throw std::runtime_error("fault injected in ProcessAudio");
    }
  }
};

class FaultyProcess final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "faulty-process", "Faulty Process", "1.0.0", "Zarnek",
            "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<FaultyProcessor>();
  }
};

std::shared_ptr<const plugin::Plugin> makeFaultyProcess() {
  return std::make_shared<FaultyProcess>();
}
ZARNEK_TEST_CLASS(makeFaultyProcess)

}  // namespace
}  // namespace zarnek::testmodule
