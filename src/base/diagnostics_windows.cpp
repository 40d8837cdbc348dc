// Windows: frames are named by the module that holds them (the DLL or program
// file and the offset in it; a module carries no symbol table to read at run
// time); stderr is written with one WriteFile, where a closed pipe only fails.
#include <windows.h>

#include <cerrno>

#include "base/diagnostics.h"
#include "base/diagnostics_platform.h"

namespace zarnek::base {

FrameOrigin DescribeFrame(void* address) noexcept {
  FrameOrigin origin;
  HMODULE module = nullptr;
  constexpr DWORD kFlags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (GetModuleHandleExA(kFlags, static_cast<LPCSTR>(address), &module) == 0) return origin;
  thread_local char path[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return origin;
  path[length] = '\0';
  origin.module = path;
  origin.moduleStart = reinterpret_cast<std::uintptr_t>(module);
  return origin;
}

void WriteToStderr(std::string_view text) noexcept {
  const int savedErrno = errno;
  HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
  if (stream != nullptr && stream != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  errno = savedErrno;
}

}  // namespace zarnek::base
