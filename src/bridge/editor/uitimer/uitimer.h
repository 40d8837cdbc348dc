// Editor timers on the system's main run loop, for hosts whose plug frame
// offers no run loop of its own: CoreFoundation's on macOS, the starting
// thread's message loop on Windows. Linux has none; there every Start fails
// with one error remembered for the process.
#pragma once

#include <cstdint>
#include <functional>

#include "base/error.h"

namespace zarnek::uitimer {

// Ends a timer; acts once.
using StopFunc = std::function<void()>;

// Creates the process's empty timer table. The module's start-up calls it
// once, after the DSP kernels and before the classes are registered.
void CreateTimerTable();

// Calls `callback` on the main run loop every `nanoseconds` until the stop
// function runs. "uitimer: invalid interval or callback" for a non-positive
// interval or no callback; the loading error of the system libraries, the
// same on every call, when they cannot be used; on Windows the system's
// refusal of a window or timer.
base::Result<StopFunc> Start(std::int64_t nanoseconds, std::function<void()> callback);

}  // namespace zarnek::uitimer
