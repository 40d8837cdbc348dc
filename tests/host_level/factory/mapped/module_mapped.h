// Whether the system's loader still has a module mapped in this process, asked
// without loading it (module_mapped_<platform>.cpp).
#pragma once

#include <string>

namespace zarnek::testhost {

bool ModuleMapped(const std::string& path);

}  // namespace zarnek::testhost
