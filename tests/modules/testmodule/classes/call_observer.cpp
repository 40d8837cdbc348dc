// "Call Observer": observes the host calls the framework serves and writes
// each as "observe <method> <first integer>" to stderr; reports a latency
// change through its notifier whenever it is activated.
#include <charconv>
#include <functional>
#include <memory>
#include <string>

#include "base/diagnostics.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

class CallObserverProcessor final : public plugin::BaseProcessor,
                                    public plugin::HostCallObserver,
                                    public plugin::LatencyChangeProcessor {
 public:
  CallObserverProcessor() {
    // The callback reads notifier_ when it runs, not when it is registered, so a notifier set
    // after construction is still used. Activating without one reports nothing.
    OnSetActive([this](bool active) {
      if (active && notifier_) notifier_();
      return base::Error();
    });
  }
  void ProcessAudio(process::Context&) override {}
  void ObserveHostCall(const plugin::HostCall& call) override {
    // A signed 64-bit number takes at most 20 characters, so 24 are enough. to_chars writes no
    // terminating zero, which is why the text is built from the range up to end.
    char number[24];
    auto end = std::to_chars(number, number + sizeof number, call.ints[0]).ptr;
    base::WriteToStderr("observe " + std::string(call.method) + " " + std::string(number, end) +
                        "\n");
  }
  void SetLatencyChangeNotifier(std::function<void()> notifier) override {
    // Replaces any earlier notifier; an empty function turns reporting off, because the activation
    // callback tests it before calling.
    notifier_ = std::move(notifier);
  }

 private:
  std::function<void()> notifier_;
};

class CallObserver final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "call-observer", "Call Observer", "1.0.0", "Zarnek",
            "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    // Each processor holds its own notifier_, so instances do not report through one another.
    return std::make_unique<CallObserverProcessor>();
  }
};

std::shared_ptr<const plugin::Plugin> makeCallObserver() {
  return std::make_shared<CallObserver>();
}
// Hands over the function, not an object: the plugin is made when AppendTestClasses calls the
// maker.
ZARNEK_TEST_CLASS(makeCallObserver)

}  // namespace
}  // namespace zarnek::testmodule
