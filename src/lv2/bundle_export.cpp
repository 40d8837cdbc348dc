/*
 * Exposes the bundle's files to a C caller by index, building each text from the published classes
 * on request. Index 0 is the manifest and index n is class n - 1, a numbering that all three
 * functions must share.
 */
#include "lv2/bundle_export.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/guard.h"
#include "lv2/plugin_classes.h"
#include "lv2/turtle.h"

namespace zarnek::lv2 {

namespace {

// Returns the full length even when the copy is cut short, so a caller can ask for the size first.
// With capacity 4, "manifest.ttl" writes "mani" and returns 12. No terminator is written.
std::size_t copyOut(const std::string& text, char* out, std::size_t capacity) {
  if (out != nullptr && capacity > 0)
    std::memcpy(out, text.data(), std::min(capacity, text.size()));
  return text.size();
}

extern "C" {

// [main-thread]
uint32_t bundle_file_count() {
  return base::RecoverFailure<uint32_t>("ZarnekLv2Bundle.file_count", [] {
    return static_cast<uint32_t>(Published().classes.size() + 1);
  });
}

// [main-thread]
size_t bundle_file_name(uint32_t index, char* out, size_t capacity) {
  return base::RecoverFailure<size_t>("ZarnekLv2Bundle.file_name", [&]() -> size_t {
    const ModuleClasses& module = Published();
    if (index == 0) return copyOut("manifest.ttl", out, capacity);
    // An index equal to the class count is valid: with two classes, index 2 is the second one.
    if (index > module.classes.size()) return 0;
    return copyOut(module.classes[index - 1].fileName, out, capacity);
  });
}

// [main-thread]
size_t bundle_file_text(uint32_t index, const char* binary, char* out, size_t capacity) {
  return base::RecoverFailure<size_t>("ZarnekLv2Bundle.file_text", [&]() -> size_t {
    const ModuleClasses& module = Published();
    if (index == 0)
      return copyOut(ManifestTurtle(module, binary != nullptr ? binary : ""), out, capacity);
    if (index > module.classes.size()) return 0;
    return copyOut(PluginTurtle(module, module.classes[index - 1]), out, capacity);
  });
}

}  // extern "C"

constexpr ZarnekLv2Bundle kBundle{bundle_file_count, bundle_file_name, bundle_file_text};

}  // namespace

const ZarnekLv2Bundle* BundleExport() { return &kBundle; }

}  // namespace zarnek::lv2
