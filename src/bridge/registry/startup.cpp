/*
 * Runs the two registration callbacks, with timer table creation between them, at most once per
 * process, and lets other threads block until that is over. The once flag picks the thread that
 * does the work; the atomic state beside it is what waiters sleep on. A failure also ends in
 * Finished, so waiters wake either way.
 */
#include "bridge/registry/startup.h"

#include <atomic>
#include <mutex>
#include <string>

#include "base/diagnostics.h"
#include "bridge/editor/uitimer/uitimer.h"
#include "bridge/registry/class_registry.h"
#include "bridge/support/guard.h"

namespace zarnek::bridge {

namespace {

enum : int { NotStarted = 0, Running = 1, Finished = 2 };

constinit std::atomic<int> startupState{NotStarted};
constinit std::once_flag startupOnce;
// Per thread, so only the thread running the callbacks skips the wait; without it, a callback that
// awaits start-up would block on itself.
constinit thread_local bool insideStartup = false;

void reportStartupFailure() noexcept {
  std::string description = DescribeCurrentException();
  try {
    ClearClasses();
  } catch (...) {
    // Out of memory: no list was published before start-up, so it is empty.
  }
  try {
    base::WriteToStderr("zarnek: " + description + "\n");
  } catch (...) {
    base::WriteToStderr("zarnek: start-up failed\n");
  }
}

}  // namespace

void RunModuleStartup(void (*registerKernels)(), void (*registerClasses)()) noexcept {
  try {
    std::call_once(startupOnce, [registerKernels, registerClasses] {
      startupState.store(Running, std::memory_order_release);
      insideStartup = true;
      // Caught inside the callable: an exception leaving it would keep the once flag unset, and a
      // later call would run the callbacks again.
      try {
        if (registerKernels != nullptr) registerKernels();
        uitimer::CreateTimerTable();
        if (registerClasses != nullptr) registerClasses();
      } catch (...) {
        reportStartupFailure();
      }
      insideStartup = false;
      startupState.store(Finished, std::memory_order_release);
      startupState.notify_all();
    });
  } catch (...) {
    // call_once itself failed (the system refused a thread resource).
    startupState.store(Finished, std::memory_order_release);
    startupState.notify_all();
  }
}

void AwaitModuleStartup() noexcept {
  if (insideStartup) return;
  int state = startupState.load(std::memory_order_acquire);
  while (state == Running) {
    startupState.wait(Running, std::memory_order_acquire);
    state = startupState.load(std::memory_order_acquire);
  }
}

}  // namespace zarnek::bridge
