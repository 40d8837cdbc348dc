// Linux and macOS: dlopen, dlsym, dlclose.
#include "host/library.h"

#include <dlfcn.h>

namespace zarnek::host {

Library::Library(const std::string& file, OnClose onClose) {
  const int keep = onClose == OnClose::StayMapped ? RTLD_NODELETE : 0;
  // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
  // the module's symbols from serving libraries loaded later.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = why != nullptr ? why : "dlopen failed";
  }
}

void* Library::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

bool Library::Close() {
  if (handle_ == nullptr) return true;
  const bool closed = dlclose(handle_) == 0;
  // Cleared even when dlclose fails, so the destructor's Close does not close the same handle
  // again.
  handle_ = nullptr;
  return closed;
}

}  // namespace zarnek::host
