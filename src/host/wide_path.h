// Windows takes file paths as UTF-16; the kit's paths are UTF-8.
#pragma once

#include <string>

namespace zarnek::host {

std::wstring WidePath(const std::string& path);

}  // namespace zarnek::host
