// Linux and macOS: stat, and the entry pair the platform's hosts call: the
// ModuleEntry/ModuleExit pair every Linux host requires, bundleEntry and
// bundleExit on macOS (the only pair a macOS module of the kit exports).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/platform.h"

namespace zarnek::host {
namespace {

#if defined(__APPLE__)
constexpr char kEntryName[] = "bundleEntry";
constexpr char kExitName[] = "bundleExit";
constexpr std::string_view kModuleSuffix = "";
#else
constexpr char kEntryName[] = "ModuleEntry";
constexpr char kExitName[] = "ModuleExit";
constexpr std::string_view kModuleSuffix = ".so";
#endif

}  // namespace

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

std::string_view ModuleFileSuffix() { return kModuleSuffix; }

base::Error FindModuleEntry(const Library& library, const std::string& path, bool (*&exit)()) {
  const char* missing = library.Symbol(kEntryName) == nullptr  ? kEntryName
                        : library.Symbol(kExitName) == nullptr ? kExitName
                                                               : nullptr;
  if (missing != nullptr) {
    return base::Error::New(path + " is not a VST 3 module: it does not export " +
                            std::string(missing));
  }
  exit = library.Function<bool (*)()>(kExitName);
  return {};
}

base::Error CallModuleEntry(const Library& library, const std::string& path) {
  auto* entry = library.Function<bool (*)(void*)>(kEntryName);
  if (entry != nullptr && !entry(library.Handle())) {
    return base::Error::New(path + ": the module's " + std::string(kEntryName) + " failed");
  }
  return {};
}

}  // namespace zarnek::host
