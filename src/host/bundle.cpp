#include "host/bundle.h"

#include "host/platform.h"

namespace zarnek::host {

// The build names the folder once, for the bundles it makes and for this kit.
std::string_view PlatformFolder() { return ZARNEK_BUNDLE_BINARY_FOLDER; }

std::string ModuleBinaryPath(const std::string& path) {
  if (!IsDirectory(path)) return path;
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const auto slash = folder.find_last_of('/');
  std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return folder + "/Contents/" + std::string(PlatformFolder()) + "/" + name +
         std::string(ModuleFileSuffix());
}

}  // namespace zarnek::host
