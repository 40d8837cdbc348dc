/*
 * Refuses a zero or negative interval and an empty callback before any platform code runs, then
 * moves the callback on to StartSystemTimer.
 */
#include "bridge/editor/uitimer/uitimer.h"

#include <utility>

#include "bridge/editor/uitimer/system_timer.h"

namespace zarnek::uitimer {

base::Result<StopFunc> Start(std::int64_t nanoseconds, std::function<void()> callback) {
  if (nanoseconds <= 0 || !callback) {
    return base::Error::New("uitimer: invalid interval or callback");
  }
  return StartSystemTimer(nanoseconds, std::move(callback));
}

}  // namespace zarnek::uitimer
