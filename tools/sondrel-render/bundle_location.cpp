#include "bundle_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "host/bundle.h"

namespace sondrel::render {

std::vector<std::string> DefaultBundleCandidates() {
  std::vector<std::string> candidates;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<size_t>(n));
    dir.resize(dir.find_last_of('/'));
    candidates.push_back(dir + "/../lib/vst3/Sondrel.vst3");
  }
#ifdef SONDREL_BUILD_BUNDLE
  candidates.push_back(SONDREL_BUILD_BUNDLE);
#endif
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    candidates.push_back(std::string(home) + "/.vst3/Sondrel.vst3");
  }
  candidates.push_back("/usr/local/lib/vst3/Sondrel.vst3");
  candidates.push_back("/usr/lib/vst3/Sondrel.vst3");
  return candidates;
}

std::string FindDefaultBundle() {
  for (const auto& candidate : DefaultBundleCandidates()) {
    struct stat st {};
    if (stat(host::ModuleBinaryPath(candidate).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      return candidate;
    }
  }
  return "";
}

}  // namespace sondrel::render
