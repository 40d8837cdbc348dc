// Linux and macOS: dlopen with RTLD_NOLOAD finds only a module already mapped.
#include <dlfcn.h>

#include "module_mapped.h"

namespace zarnek::testhost {

bool ModuleMapped(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);  // the reference RTLD_NOLOAD added
  return true;
}

}  // namespace zarnek::testhost
