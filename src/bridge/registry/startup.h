// The module's start-up: one function (kernels, then timers, then classes)
// run once from the module's load-time constructor. Every exported entry
// point waits for it, so no host call sees a half-registered library.
#pragma once

namespace zarnek::bridge {

// Runs the module's start-up once: `registerKernels`, then the editor timer
// table, then `registerClasses` (either may be null). Concurrent and later
// calls wait until it has finished. Nothing escapes: a failure is written as
// "zarnek: <description>" to stderr and the class list is left empty.
void RunModuleStartup(void (*registerKernels)(), void (*registerClasses)()) noexcept;

// Returns once start-up has finished (at once when none was started, or when
// called from inside the start-up itself).
void AwaitModuleStartup() noexcept;

}  // namespace zarnek::bridge
