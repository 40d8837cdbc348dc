// Windows: a module's calls into the system go through its import table, so
// the watch points the import tables of the program and of every module it
// loaded (the system's own DLLs aside) at counting replacements, which
// forward to the system's functions. The static C and C++ runtimes and
// winpthreads inside each binary reach the heap, the kernel's locks and its
// waits through those tables too.
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "rt_intercept.h"

namespace {

// Id of the one thread being counted, or 0 while no watch runs. Windows gives no thread the id 0,
// so the comparison in seen() then fails on whichever thread calls. Starting a watch on another
// thread moves the watch there.
std::atomic<DWORD> watchedThread{0};
std::atomic<long> lockCalls{0};
std::atomic<long> waitCalls{0};
std::atomic<long> heapCalls{0};
// Points at a string literal from the list below, so the name stays valid after the watch has
// stopped.
std::atomic<const char*> firstCall{nullptr};

// Runs inside the replacements, on whichever thread made the call. It must not call a watched
// function itself, or it would count its own work; GetCurrentThreadId is not on the list. Calls
// from threads other than the watched one leave the counters alone.
void seen(std::atomic<long>& counter, const char* name) {
  if (watchedThread.load(std::memory_order_relaxed) != GetCurrentThreadId()) return;
  counter.fetch_add(1, std::memory_order_relaxed);
  const char* none = nullptr;
  // Succeeds only while firstCall is still null, so later calls keep the first name. A failed
  // exchange writes the current name into the local variable, which is then dropped.
  firstCall.compare_exchange_strong(none, name, std::memory_order_relaxed);
}

// Releasing a null pointer is no heap work.
void seenRelease(const void* p, const char* name) {
  if (p != nullptr) seen(heapCalls, name);
}

// Every watched function once: how a call is counted, result type, name,
// parameters and the arguments that forward them. The C runtime's functions
// are cdecl, the system's WINAPI: one and the same convention on x64.
#define ZARNEK_RT_WATCHED(X)                                                                       \
  X(seen(heapCalls, "malloc"), void*, malloc, (size_t n), (n))                                     \
  X(seen(heapCalls, "calloc"), void*, calloc, (size_t n, size_t s), (n, s))                        \
  X(seen(heapCalls, "realloc"), void*, realloc, (void* p, size_t n), (p, n))                       \
  X(seenRelease(p, "free"), void, free, (void* p), (p))                                            \
  X(seen(heapCalls, "_aligned_malloc"), void*, _aligned_malloc, (size_t n, size_t a), (n, a))      \
  X(seen(heapCalls, "_aligned_realloc"), void*, _aligned_realloc, (void* p, size_t n, size_t a),   \
    (p, n, a))                                                                                     \
  X(seenRelease(p, "_aligned_free"), void, _aligned_free, (void* p), (p))                          \
  X(seen(heapCalls, "_strdup"), char*, _strdup, (const char* s), (s))                              \
  X(seen(heapCalls, "HeapAlloc"), LPVOID, HeapAlloc, (HANDLE h, DWORD f, SIZE_T n), (h, f, n))     \
  X(seen(heapCalls, "HeapReAlloc"), LPVOID, HeapReAlloc, (HANDLE h, DWORD f, LPVOID p, SIZE_T n),  \
    (h, f, p, n))                                                                                  \
  X(seenRelease(p, "HeapFree"), BOOL, HeapFree, (HANDLE h, DWORD f, LPVOID p), (h, f, p))          \
  X(seen(heapCalls, "VirtualAlloc"), LPVOID, VirtualAlloc, (LPVOID a, SIZE_T n, DWORD t, DWORD p), \
    (a, n, t, p))                                                                                  \
  X(seenRelease(a, "VirtualFree"), BOOL, VirtualFree, (LPVOID a, SIZE_T n, DWORD t), (a, n, t))    \
  X(seen(heapCalls, "LocalAlloc"), HLOCAL, LocalAlloc, (UINT f, SIZE_T n), (f, n))                 \
  X(seenRelease(p, "LocalFree"), HLOCAL, LocalFree, (HLOCAL p), (p))                               \
  X(seen(heapCalls, "GlobalAlloc"), HGLOBAL, GlobalAlloc, (UINT f, SIZE_T n), (f, n))              \
  X(seenRelease(p, "GlobalFree"), HGLOBAL, GlobalFree, (HGLOBAL p), (p))                           \
  X(seen(lockCalls, "EnterCriticalSection"), void, EnterCriticalSection, (LPCRITICAL_SECTION c),   \
    (c))                                                                                           \
  X(seen(lockCalls, "TryEnterCriticalSection"), BOOL, TryEnterCriticalSection,                     \
    (LPCRITICAL_SECTION c), (c))                                                                   \
  X(seen(lockCalls, "AcquireSRWLockExclusive"), void, AcquireSRWLockExclusive, (PSRWLOCK l), (l))  \
  X(seen(lockCalls, "AcquireSRWLockShared"), void, AcquireSRWLockShared, (PSRWLOCK l), (l))        \
  X(seen(lockCalls, "TryAcquireSRWLockExclusive"), BOOLEAN, TryAcquireSRWLockExclusive,            \
    (PSRWLOCK l), (l))                                                                             \
  X(seen(lockCalls, "TryAcquireSRWLockShared"), BOOLEAN, TryAcquireSRWLockShared, (PSRWLOCK l),    \
    (l))                                                                                           \
  X(seen(waitCalls, "WaitForSingleObject"), DWORD, WaitForSingleObject, (HANDLE h, DWORD ms),      \
    (h, ms))                                                                                       \
  X(seen(waitCalls, "WaitForSingleObjectEx"), DWORD, WaitForSingleObjectEx,                        \
    (HANDLE h, DWORD ms, BOOL a), (h, ms, a))                                                      \
  X(seen(waitCalls, "WaitForMultipleObjects"), DWORD, WaitForMultipleObjects,                      \
    (DWORD n, const HANDLE* h, BOOL all, DWORD ms), (n, h, all, ms))                               \
  X(seen(waitCalls, "WaitForMultipleObjectsEx"), DWORD, WaitForMultipleObjectsEx,                  \
    (DWORD n, const HANDLE* h, BOOL all, DWORD ms, BOOL a), (n, h, all, ms, a))                    \
  X(seen(waitCalls, "SignalObjectAndWait"), DWORD, SignalObjectAndWait,                            \
    (HANDLE s, HANDLE w, DWORD ms, BOOL a), (s, w, ms, a))                                         \
  X(seen(waitCalls, "SleepConditionVariableCS"), BOOL, SleepConditionVariableCS,                   \
    (PCONDITION_VARIABLE v, PCRITICAL_SECTION c, DWORD ms), (v, c, ms))                            \
  X(seen(waitCalls, "SleepConditionVariableSRW"), BOOL, SleepConditionVariableSRW,                 \
    (PCONDITION_VARIABLE v, PSRWLOCK l, DWORD ms, ULONG f), (v, l, ms, f))                         \
  X(seen(waitCalls, "WaitOnAddress"), BOOL, WaitOnAddress,                                         \
    (volatile VOID * a, PVOID c, SIZE_T n, DWORD ms), (a, c, n, ms))                               \
  X(seen(waitCalls, "Sleep"), void, Sleep, (DWORD ms), (ms))                                       \
  X(seen(waitCalls, "SleepEx"), DWORD, SleepEx, (DWORD ms, BOOL a), (ms, a))                       \
  X(seen(waitCalls, "SwitchToThread"), BOOL, SwitchToThread, (), ())

// One row of the lookup table. The original is held through a pointer, so replaceImports can fill
// it in although the table itself is const.
struct Watched {
  const char* name;
  void* replacement;
  std::atomic<void*>* original;
};

// Each replacement counts the call and forwards to the function the import
// table held before the watch replaced it.
#define ZARNEK_RT_DEFINE_REPLACEMENT(count, ret, name, params, args) \
  std::atomic<void*> original_##name{nullptr};                       \
  ret WINAPI replacement_##name params {                             \
    count;                                                           \
    using Function = ret(WINAPI*) params;                            \
    return reinterpret_cast<Function>(original_##name.load()) args;  \
  }
// For Sleep this yields original_Sleep and replacement_Sleep(DWORD ms), which runs seen(waitCalls,
// "Sleep") and then calls the stored address with (ms). Counting comes first, so a call that
// blocks is already recorded. The counting expression uses the parameters by name, as in
// seenRelease(p, "free"), so renaming a parameter in the list means changing its expression as
// well.
ZARNEK_RT_WATCHED(ZARNEK_RT_DEFINE_REPLACEMENT)

#define ZARNEK_RT_LIST_REPLACEMENT(count, ret, name, params, args) \
  {#name, reinterpret_cast<void*>(&replacement_##name), &original_##name},
const Watched kWatched[] = {ZARNEK_RT_WATCHED(ZARNEK_RT_LIST_REPLACEMENT)};

// Exact, case-sensitive search from the first row; null means the function is not watched. It runs
// only while import tables are being patched, so its cost does not fall on the counted calls.
const Watched* find(const char* name) {
  for (const Watched& w : kWatched) {
    if (std::strcmp(w.name, name) == 0) return &w;
  }
  return nullptr;
}

// Points the module's import table entries of the watched functions at
// their replacements; entries already replaced stay as they are.
void replaceImports(HMODULE module) {
  // A module handle is the address the module is mapped at, and the offsets in its headers and
  // import tables count from there.
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // A module without imports has offset 0 here; going on would read its DOS header as an import
  // descriptor.
  if (imports.VirtualAddress == 0) return;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name != 0; ++d) {
    // The loader overwrites the FirstThunk array with function addresses, so the names survive
    // only in the OriginalFirstThunk array. Without that array the entries cannot be matched by
    // name.
    if (d->OriginalFirstThunk == 0) continue;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    // The two arrays run in parallel: the entry in names tells which function's address sits at
    // the same index in slots. Both pointers must advance together, also on continue, which is why
    // the step stands in the loop header. A zero entry ends the list.
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal carries a number instead of the offset of a name, so it must be
      // skipped before that offset is followed.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      const Watched* w = find(reinterpret_cast<const char*>(byName->Name));
      const auto replacement = reinterpret_cast<ULONG_PTR>(w != nullptr ? w->replacement : nullptr);
      // A second watch meets the entries patched by the first one and passes over them, which
      // spares the two protection changes.
      if (w == nullptr || slots->u1.Function == replacement) continue;
      void* none = nullptr;
      // The original must be stored before the slot is redirected: another thread may call through
      // the slot at once, and the replacement would then jump to null. Only the first address
      // found is kept, and the modules share it.
      w->original->compare_exchange_strong(none, reinterpret_cast<void*>(slots->u1.Function));
      DWORD protection = 0;
      // Import tables are commonly read-only once a module is loaded. If the page cannot be made
      // writable, this entry keeps calling the system directly and its calls go uncounted.
      if (!VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), PAGE_READWRITE, &protection))
        continue;
      slots->u1.Function = replacement;
      // Puts the former protection back. The last argument must be a valid pointer or the call
      // fails, so the same variable takes the value that is no longer needed.
      VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), protection, &protection);
    }
  }
}

// The program and every module loaded now, except those of the system folder.
void replaceInOwnModules() {
  HMODULE modules[1024];
  DWORD bytes = 0;
  // On failure no table is changed. On success bytes is the size needed for the whole list, which
  // can exceed the array, hence the second bound in the loop: 2400 bytes of 8-byte handles mean
  // 300 modules, while 16000 would mean 2000, of which 1024 are visited.
  if (!K32EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes)) return;
  wchar_t windows[MAX_PATH];
  // The length excludes the terminating null. It is 0 on failure, and then no module is left out
  // by its folder.
  const UINT windowsLength = GetWindowsDirectoryW(windows, MAX_PATH);
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i) {
    wchar_t path[4 * MAX_PATH];
    const DWORD length = GetModuleFileNameW(modules[i], path, 4 * MAX_PATH);
    if (length == 0) continue;
    // Compares the start of the path without regard to case, so with C:\Windows (10 characters)
    // the path C:\WINDOWS\System32\kernel32.dll is skipped. The length check keeps the comparison
    // inside the path. Leaving these tables alone means that what a system DLL does inside a
    // forwarded call is not counted again.
    if (windowsLength > 0 && length >= windowsLength &&
        CompareStringOrdinal(path, static_cast<int>(windowsLength), windows,
                             static_cast<int>(windowsLength), TRUE) == CSTR_EQUAL)
      continue;
    replaceImports(modules[i]);
  }
}

}  // namespace

extern "C" {

// Patching comes first and the thread id last, so a watch that starts from the stopped state
// counts nothing of its own setup. Stopping only clears the id: the tables stay patched and the
// counts and first name stay readable until the next start. Modules loaded after the start are not
// patched until a watch is started again.
void sondrel_rt_watch(int on) {
  if (on) {
    replaceInOwnModules();
    lockCalls = 0;
    waitCalls = 0;
    heapCalls = 0;
    firstCall = nullptr;
  }
  watchedThread = on ? GetCurrentThreadId() : 0;
}
long sondrel_rt_lock_calls(void) { return lockCalls.load(std::memory_order_relaxed); }
long sondrel_rt_wait_calls(void) { return waitCalls.load(std::memory_order_relaxed); }
long sondrel_rt_heap_calls(void) { return heapCalls.load(std::memory_order_relaxed); }
const char* sondrel_rt_first_call(void) { return firstCall.load(std::memory_order_relaxed); }

const char* sondrel_rt_take_a_lock(void) {
  static CRITICAL_SECTION section;
  // InitializeCriticalSection returns nothing, so the comma expression supplies a value for the
  // static. Its initialiser runs once, on the first call, before the section is entered.
  static const bool ready = (InitializeCriticalSection(&section), true);
  (void)ready;
  EnterCriticalSection(&section);
  LeaveCriticalSection(&section);
  // Must equal the name in the list above, so that a caller can compare it with
  // sondrel_rt_first_call().
  return "EnterCriticalSection";
}

}  // extern "C"
