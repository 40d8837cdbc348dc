// Linux has no system main run loop for plug-in timers: the host's IRunLoop
// is the only one. The macOS libraries are never looked for here; the first
// start fails, and every later one returns that same error.
#include "bridge/editor/uitimer/system_timer.h"

namespace zarnek::uitimer {

base::Result<StopFunc> StartSystemTimer(std::int64_t, std::function<void()>) {
  // Made on the first call and kept for the life of the process.
  static const auto* loadError = new base::Error(base::Error::New(
      "uitimer: loading CoreFoundation: no CoreFoundation run loop on this platform"));
  return *loadError;
}

}  // namespace zarnek::uitimer
