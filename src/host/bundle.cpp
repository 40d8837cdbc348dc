#include "host/bundle.h"

#include <sys/stat.h>

namespace zarnek::host {

namespace {

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

#if defined(__APPLE__)
constexpr std::string_view kModuleSuffix = "";
#else
constexpr std::string_view kModuleSuffix = ".so";
#endif

}  // namespace

// The build names the folder once, for the bundles it makes and for this kit.
std::string_view PlatformFolder() { return ZARNEK_BUNDLE_BINARY_FOLDER; }

std::string ModuleBinaryPath(const std::string& path) {
  if (!isDirectory(path)) return path;
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const auto slash = folder.find_last_of('/');
  std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return folder + "/Contents/" + std::string(PlatformFolder()) + "/" + name +
         std::string(kModuleSuffix);
}

}  // namespace zarnek::host
