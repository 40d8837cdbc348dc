#include "lv2/module_start.h"

#include <atomic>
#include <mutex>
#include <string>

#include "base/diagnostics.h"
#include "base/guard.h"
#include "dsp/biquad/kernels.h"
#include "lv2/plugin_classes.h"
#include "zarnek/module.h"

namespace zarnek::lv2 {

namespace {

constinit std::atomic<const module::Definition*> started{nullptr};
constinit std::once_flag startupOnce;

void runStartup() noexcept {
  const module::Definition* definition = started.load(std::memory_order_acquire);
  try {
    std::call_once(startupOnce, [definition] {
      try {
        biquad::RegisterBuiltinKernels();
        std::vector<std::shared_ptr<const plugin::Plugin>> plugins;
        plugins.reserve(definition->classCount);
        for (std::size_t i = 0; i < definition->classCount; ++i) {
          plugins.push_back(definition->classes[i]());
        }
        PublishClasses(definition->name, definition->vendor, plugins);
      } catch (...) {
        // Nothing was published, so the module offers no plug-in.
        const std::string description = base::DescribeCurrentException();
        base::WriteToStderr("zarnek: " + std::string(definition->name) + ": " +
                            (description.empty() ? "start-up failed" : description) + "\n");
      }
    });
  } catch (...) {
    // call_once itself failed (the system refused a thread resource).
  }
}

}  // namespace

void AwaitModuleStartup() noexcept {
  if (started.load(std::memory_order_acquire) != nullptr) runStartup();
}

}  // namespace zarnek::lv2

namespace zarnek::module {

// The load-time constructor's call; the descriptors are asked for only later.
void Start(const Definition& definition) noexcept {
  lv2::started.store(&definition, std::memory_order_release);
  lv2::runStartup();
}

}  // namespace zarnek::module
