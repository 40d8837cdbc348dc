// Linux and macOS: stat, and the ModuleEntry/ModuleExit pair every Linux
// host requires (on macOS the names hosts look for are bundleEntry and
// bundleExit; the kit's modules export both pairs).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/platform.h"

namespace zarnek::host {

bool PathExists(const std::string& path, std::string& why) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return true;
  why = std::strerror(errno);
  return false;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view ModuleFileSuffix() {
#if defined(__APPLE__)
  return "";
#else
  return ".so";
#endif
}

base::Error FindModuleEntry(const Library& library, const std::string& path, bool (*&exit)()) {
  const char* missing = library.Symbol("ModuleEntry") == nullptr  ? "ModuleEntry"
                        : library.Symbol("ModuleExit") == nullptr ? "ModuleExit"
                                                                  : nullptr;
  if (missing != nullptr) {
    return base::Error::New(path + " is not a VST 3 module: it does not export " +
                            std::string(missing));
  }
  exit = library.Function<bool (*)()>("ModuleExit");
  return {};
}

base::Error CallModuleEntry(const Library& library, const std::string& path) {
  auto* entry = library.Function<bool (*)(void*)>("ModuleEntry");
  if (entry != nullptr && !entry(library.Handle())) {
    return base::Error::New(path + ": the module's ModuleEntry failed");
  }
  return {};
}

}  // namespace zarnek::host
