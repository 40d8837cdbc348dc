// The stack at the most recent throw on each thread. By the time the failure
// guard catches an exception the throwing frames are gone, so the module's
// throw hook records them here and the guard reports them instead of its own.
#pragma once

#include <typeinfo>

#include "base/diagnostics.h"

namespace zarnek::base {

// Records the calling thread's stack for an exception of `type` being thrown.
void RecordThrowSite(const std::type_info* type) noexcept;

// Moves the recorded stack into `trace` when the latest throw on this thread
// was of `type`; false (and nothing recorded any more) otherwise.
bool TakeThrowSite(const std::type_info* type, StackTrace& trace) noexcept;

}  // namespace zarnek::base
