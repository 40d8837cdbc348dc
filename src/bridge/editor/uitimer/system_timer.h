// The platform's half of the editor timers (uitimer_<platform>.cpp): a timer
// on the system's main run loop.
#pragma once

#include <cstdint>
#include <functional>

#include "base/error.h"
#include "bridge/editor/uitimer/uitimer.h"

namespace zarnek::uitimer {

// Starts the timer on the platform's main run loop; the interval and
// callback are already checked.
base::Result<StopFunc> StartSystemTimer(std::int64_t nanoseconds, std::function<void()> callback);

}  // namespace zarnek::uitimer
