/*
 * Takes one string from a bundle's JSON manifest, or an empty one when that fails.
 */
#include "bundle_version.h"

#include <nlohmann/json.hpp>

#include "text_file.h"

namespace sondrel::render {

std::string BundleVersion(const std::string& bundle) {
  auto text = ReadTextFile(bundle + "/Contents/Resources/moduleinfo.json", 1u << 20);
  if (!text.Ok()) return "";
  // Malformed JSON gives a discarded value here instead of throwing.
  const auto info = nlohmann::json::parse(text.value, nullptr, false);
  if (!info.is_object()) return "";
  const auto version = info.find("Version");
  return version != info.end() && version->is_string() ? version->get<std::string>() : "";
}

}  // namespace sondrel::render
