// Windows: GetModuleHandleW finds only a module already mapped, by its path,
// and adds no reference.
#include <windows.h>

#include "host/wide_path.h"
#include "module_mapped.h"

namespace zarnek::testhost {

bool ModuleMapped(const std::string& path) {
  return GetModuleHandleW(host::WidePath(path).c_str()) != nullptr;
}

}  // namespace zarnek::testhost
