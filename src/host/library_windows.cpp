// Windows: LoadLibraryW with the path as UTF-16, GetProcAddress, FreeLibrary.
#include <windows.h>

#include <string>

#include "host/library.h"
#include "host/wide_path.h"

namespace zarnek::host {

Library::Library(const std::string& file, OnClose onClose) {
  const std::wstring wide = WidePath(file);
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    error_ = "LoadLibraryW failed with error " + std::to_string(GetLastError());
    return;
  }
  // A second reference that is never given back keeps the module mapped.
  if (onClose == OnClose::StayMapped) {
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, wide.c_str(), &pinned);
  }
  handle_ = module;
}

void* Library::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

bool Library::Close() {
  if (handle_ == nullptr) return true;
  const bool closed = FreeLibrary(static_cast<HMODULE>(handle_)) != 0;
  handle_ = nullptr;
  return closed;
}

}  // namespace zarnek::host
