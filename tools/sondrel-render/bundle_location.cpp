/*
 * Works out where the plug-in bundle is when none has been named, and describes that search for
 * messages. The running tool's own folder decides between two modes: inside its build tree there
 * is a single candidate, elsewhere there is an ordered list of install places. The search and its
 * description both build on the same list, so the text matches what is tried.
 */
#include "bundle_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "host/bundle.h"

namespace sondrel::render {

namespace {

constexpr const char* kBundleName = "Sondrel.vst3";

// The folder holding the running tool, or "" when it cannot be told.
std::string toolFolder() {
  char exe[4096];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string path(exe, static_cast<size_t>(n));
  path.resize(path.find_last_of('/'));
  return path;
}

// `folder`'s parent, by name ("/usr/bin" -> "/usr").
std::string parentOf(const std::string& folder) {
  const auto slash = folder.find_last_of('/');
  // For "/bin" the result is "", and the caller's "/lib/vst3/" then starts at the root.
  return slash == 0 || slash == std::string::npos ? "" : folder.substr(0, slash);
}

// The build tree the tool was built in ("" when built without one).
std::string buildTree() {
#ifdef SONDREL_BUILD_DIR
  return SONDREL_BUILD_DIR;
#else
  return "";
#endif
}

bool runFromBuildTree(const std::string& folder) {
  const std::string tree = buildTree();
  // The added slash keeps "/src/build2" from passing as part of "/src/build".
  return !tree.empty() && (folder == tree || folder.rfind(tree + "/", 0) == 0);
}

}  // namespace

std::vector<std::string> DefaultBundleCandidates() {
  const std::string folder = toolFolder();
  if (runFromBuildTree(folder)) return {buildTree() + "/" + kBundleName};
  std::vector<std::string> candidates;
  const auto add = [&](const std::string& path) {
    // A tool in /usr/bin yields /usr/lib/vst3 first and again at the end; the repeat is left out
    // and the earlier place kept.
    if (std::find(candidates.begin(), candidates.end(), path) == candidates.end()) {
      candidates.push_back(path);
    }
  };
  if (!folder.empty()) add(parentOf(folder) + "/lib/vst3/" + kBundleName);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    add(std::string(home) + "/.vst3/" + kBundleName);
  }
  add(std::string("/usr/local/lib/vst3/") + kBundleName);
  add(std::string("/usr/lib/vst3/") + kBundleName);
  return candidates;
}

std::string FindDefaultBundle() {
  for (const auto& candidate : DefaultBundleCandidates()) {
    struct stat st {};
    // Tests for the binary inside the bundle, so a bundle folder without one is passed over and
    // the search goes on.
    if (stat(zarnek::host::ModuleBinaryPath(candidate).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      return candidate;
    }
  }
  return "";
}

std::string DescribeBundleSearch() {
  const auto candidates = DefaultBundleCandidates();
  if (runFromBuildTree(toolFolder())) {
    // front() relies on the list holding exactly one entry in this mode.
    return "the build tree's own " + candidates.front() + " (the tool runs from that tree)";
  }
  std::string text = "the first that exists of ";
  for (size_t i = 0; i < candidates.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == candidates.size() ? " and " : ", ") + candidates[i];
  }
  return text;
}

}  // namespace sondrel::render
