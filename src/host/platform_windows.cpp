// Windows: paths go to the system as UTF-16; InitDll and ExitDll are
// optional, and a host calls them when the module has them.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "host/platform.h"
#include "host/wide_path.h"

namespace zarnek::host {

// The conversion runs twice: the first call has no output buffer and only returns the number of
// UTF-16 units, the second fills a string of that size. The length is passed explicitly, so no
// terminator is counted. "é" is two bytes in and one unit out. Empty input returns early because
// the system call fails on a length of zero.
std::wstring WidePath(const std::string& path) {
  if (path.empty()) return {};
  const int size = static_cast<int>(path.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, path.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, path.data(), size, wide.data(), units);
  return wide;
}

bool PathExists(const std::string& path, std::string& why) {
  if (GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  // Both codes get the ENOENT text; another code is shown by number, such as "system error 5".
  const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  why = missing ? std::strerror(ENOENT) : "system error " + std::to_string(error);
  return false;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would also match a
  // failed lookup.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string_view ModuleFileSuffix() { return ".vst3"; }

base::Error FindModuleEntry(const Library& library, const std::string&, bool (*&exit)()) {
  exit = library.Function<bool (*)()>("ExitDll");
  return {};
}

base::Error CallModuleEntry(const Library& library, const std::string& path) {
  auto* entry = library.Function<bool (*)()>("InitDll");
  if (entry != nullptr && !entry()) return base::Error::New(path + ": the module's InitDll failed");
  return {};
}

}  // namespace zarnek::host
