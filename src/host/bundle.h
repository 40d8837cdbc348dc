// Where a VST 3 bundle keeps its module file on this platform:
//   Name.vst3/Contents/x86_64-linux/Name.so   (Linux, by processor)
//   Name.vst3/Contents/MacOS/Name             (macOS)
//   Name.vst3/Contents/x86_64-win/Name.vst3   (Windows, a DLL)
#pragma once

#include <string>
#include <string_view>

namespace zarnek::host {

// The folder under Contents that holds this platform's module file.
std::string_view PlatformFolder();

// The module file for `path`: the path itself when it is not a folder,
// otherwise Contents/<platform folder>/<bundle stem> inside it.
std::string ModuleBinaryPath(const std::string& path);

}  // namespace zarnek::host
