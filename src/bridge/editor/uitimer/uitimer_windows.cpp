// System-loop timers on Windows. Windows hosts offer no run loop, so each
// timer is a SetTimer of a message-only window of the module's own, made on
// the thread that starts the timer (the user-interface thread); the host's
// message loop dispatches its WM_TIMER there, and the timer ID is the
// timer's entry in the table. The window lives while its thread has timers
// and is destroyed with the last one; the window class is registered only
// while such a window exists, so an unloaded module leaves neither behind.
#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "bridge/editor/uitimer/system_timer.h"
#include "bridge/editor/uitimer/timer_table.h"

namespace zarnek::uitimer {

namespace {

constexpr wchar_t kClassName[] = L"ZarnekEditorTimers";
constexpr std::int64_t kNanosPerMilli = 1000000;
// Asks the window's thread to end the timer named by wParam: a stop from
// another thread, which may neither kill the timer nor destroy the window.
constexpr UINT kStopMessage = WM_APP + 1;

// The calling thread's timer window and how many of its timers run. Touched
// on that thread only (its window procedure runs there too).
struct ThreadTimers {
  HWND window = nullptr;
  std::size_t running = 0;
};
thread_local ThreadTimers threadTimers;

// Any address inside this module names the module to GetModuleHandleExW.
const char kModuleAnchor = 0;

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&kModuleAnchor), &module);
  return module;
}

LRESULT CALLBACK timerWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Timer windows of all threads, for the class's registration.
std::mutex classMutex;
std::size_t timerWindows = 0;

bool holdClass() {
  std::lock_guard lock(classMutex);
  if (timerWindows == 0) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = timerWindowProcedure;
    wc.hInstance = thisModule();
    wc.lpszClassName = kClassName;
    // A class left behind by an unregistration the system refused is this
    // module's own, with this procedure.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  ++timerWindows;
  return true;
}

void releaseClass() {
  std::lock_guard lock(classMutex);
  if (--timerWindows == 0) UnregisterClassW(kClassName, thisModule());
}

// The calling thread's timer window, made when it has none.  [ui-thread]
HWND threadWindow() {
  ThreadTimers& mine = threadTimers;
  if (mine.window != nullptr) return mine.window;
  if (!holdClass()) return nullptr;
  mine.window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                thisModule(), nullptr);
  if (mine.window == nullptr) {
    const DWORD code = GetLastError();
    releaseClass();
    SetLastError(code);
  }
  return mine.window;
}

// Destroys the calling thread's window once none of its timers runs.  [ui-thread]
void releaseThreadWindowIfIdle() {
  ThreadTimers& mine = threadTimers;
  if (mine.running != 0 || mine.window == nullptr) return;
  DestroyWindow(std::exchange(mine.window, nullptr));
  releaseClass();
}

// Ends timer `id` of the calling thread's window.  [ui-thread]
void killThreadTimer(UINT_PTR id) {
  ThreadTimers& mine = threadTimers;
  if (mine.window == nullptr || KillTimer(mine.window, id) == 0) return;
  --mine.running;
  releaseThreadWindowIfIdle();
}

// The tick may stop timers, this one included, and so destroy this very
// window: nothing touches the window after RunTick.
LRESULT CALLBACK timerWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      RunTick(wparam);
      return 0;
    case kStopMessage:
      killThreadTimer(wparam);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// `what`, and the system's error code when it gave one: "<what>: system error <code>".
base::Error systemError(std::string what, DWORD code) {
  if (code == 0) return base::Error::New(std::move(what));
  char digits[12];
  char* end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  return base::Error::New(std::move(what) + ": system error " + std::string(digits, end));
}

// The interval in whole milliseconds, rounded up, within what SetTimer takes.
UINT timerMilliseconds(std::int64_t nanoseconds) {
  const std::int64_t milliseconds = (nanoseconds - 1) / kNanosPerMilli + 1;
  return static_cast<UINT>(
      std::clamp<std::int64_t>(milliseconds, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
}

}  // namespace

base::Result<StopFunc> StartSystemTimer(std::int64_t nanoseconds, std::function<void()> callback) {
  HWND window = threadWindow();
  if (window == nullptr) {
    return systemError("uitimer: cannot create the timer window", GetLastError());
  }
  std::uint64_t id = 0;
  try {
    id = AddTick(std::move(callback));
  } catch (...) {
    releaseThreadWindowIfIdle();
    throw;
  }
  if (SetTimer(window, static_cast<UINT_PTR>(id), timerMilliseconds(nanoseconds), nullptr) == 0) {
    const DWORD code = GetLastError();
    RemoveTick(id);
    releaseThreadWindowIfIdle();
    return systemError("uitimer: SetTimer failed", code);
  }
  ++threadTimers.running;
  // The ID leaves the table first, so a WM_TIMER already queued finds
  // nothing; the timer itself ends on the thread that owns its window.
  const DWORD owner = GetCurrentThreadId();
  auto stopped = std::make_shared<std::once_flag>();
  return StopFunc([id, window, owner, stopped] {
    std::call_once(*stopped, [&] {
      RemoveTick(id);
      if (GetCurrentThreadId() == owner) {
        killThreadTimer(static_cast<UINT_PTR>(id));
      } else {
        PostMessageW(window, kStopMessage, static_cast<WPARAM>(id), 0);
      }
    });
  });
}

}  // namespace zarnek::uitimer
