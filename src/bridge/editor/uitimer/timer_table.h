// The process-wide table of system-loop timers: timer IDs (from 1, never
// reused) to callbacks. The platform code registers a callback before it
// creates the system timer and removes it before it invalidates the timer,
// so a firing after the stop finds nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace zarnek::uitimer {

// The new timer's ID; throws std::bad_alloc when the entry cannot be made,
// and std::logic_error when start-up did not create the table
// (CreateTimerTable, uitimer.h).
std::uint64_t AddTick(std::function<void()> callback);
void RemoveTick(std::uint64_t id);

// One firing of timer `id`, on the main thread: the callback, called outside
// the table's lock. A failure of the callback is logged as
// "<date> <time> uitimer: panic in tick: <description>" and goes no further.
void RunTick(std::uint64_t id) noexcept;

}  // namespace zarnek::uitimer
