// Windows editor timers will run on the user-interface thread's message loop;
// until then there is no system timer, and a start without the host's run
// loop fails with the same error every time.
#include "bridge/editor/uitimer/system_timer.h"

namespace zarnek::uitimer {

base::Result<StopFunc> StartSystemTimer(std::int64_t, std::function<void()>) {
  // Made on the first call and kept for the life of the process.
  static const auto* unavailable =
      new base::Error(base::Error::New("uitimer: no system timer on Windows"));
  return *unavailable;
}

}  // namespace zarnek::uitimer
