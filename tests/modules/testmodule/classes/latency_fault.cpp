// "Latency Fault": a processor that fails while instance creation hands it its
// latency notifier, after the handle id was issued. It reports its
// termination and destruction on stderr so a host test can see the half-built
// instance torn down exactly once.
#include <functional>
#include <memory>
#include <stdexcept>

#include "base/diagnostics.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

class LatencyFaultProcessor final : public plugin::BaseProcessor,
                                    public plugin::LatencyChangeProcessor,
                                    public plugin::TerminatingProcessor {
 public:
  ~LatencyFaultProcessor() override { base::WriteToStderr("latency-fault: destroyed\n"); }
  void ProcessAudio(process::Context&) override {}
  void SetLatencyChangeNotifier(std::function<void()>) override {
    throw std::runtime_error("notifier refused");
  }
  base::Error Terminate() override {
    base::WriteToStderr("latency-fault: terminated\n");
    return {};
  }
};

class LatencyFault final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "latency-fault", "Latency Fault", "1.0.0", "Zarnek",
            "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<LatencyFaultProcessor>();
  }
};

std::shared_ptr<const plugin::Plugin> makeLatencyFault() {
  return std::make_shared<LatencyFault>();
}
ZARNEK_TEST_CLASS(makeLatencyFault)

}  // namespace
}  // namespace zarnek::testmodule
