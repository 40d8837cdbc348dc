// What a host does differently on each platform (platform_<platform>.cpp):
// asking the file system about a path, the module file's suffix, and the
// entry and exit calls around a loaded module.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "host/library.h"

namespace zarnek::host {

// True when `path` names a file or folder; otherwise `why` tells the reason
// in the system's words.
bool PathExists(const std::string& path, std::string& why);

bool IsDirectory(const std::string& path);

// The suffix of a bundle's module file after the bundle's stem.
std::string_view ModuleFileSuffix();

// The module's entry points as the platform's hosts look for them: an error
// when a required one is missing; `exit` receives the call to make before
// unloading (null when the module has none).
base::Error FindModuleEntry(const Library& library, const std::string& path, bool (*&exit)());

// The module's entry call, made right after loading and before the factory
// is asked for; an error when the module has one and it fails.
base::Error CallModuleEntry(const Library& library, const std::string& path);

}  // namespace zarnek::host
