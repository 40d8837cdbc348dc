/*
 * Builds the JSON text piece by piece in one string, with the indentation and commas written by
 * hand. ModuleInfoJson reads the factory information and class list in force at the time of the
 * call, so registration has to come first; without it the class list comes out empty. Names,
 * versions and other texts go through quoted, while numbers and booleans are appended bare.
 */
#include "bridge/registry/module_info.h"

#include <cstdint>

#include "bridge/registry/class_registry.h"
#include "vst3/constants.h"

namespace zarnek::bridge {

namespace {

// A JSON string: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    // Plain char may be signed: without the cast a UTF-8 byte of 0x80 or above could be negative,
    // pass the test for control characters and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string hexOf(const vst3::TUID& id) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Bytes go out in stored order, two digits each with the zero kept, so 0x0A gives "0A".
  for (const auto b : id.bytes) {
    text += kDigits[static_cast<std::uint8_t>(b) >> 4];
    text += kDigits[static_cast<std::uint8_t>(b) & 15];
  }
  return text;
}

// "Fx|Spatial" as a JSON list of its parts.
std::string subCategories(const std::string& category) {
  std::string list = "[";
  size_t start = 0;
  // An empty category gives []. A start equal to the size is still let in, so "Fx|" yields a last,
  // empty part: ["Fx", ""].
  while (start <= category.size() && !category.empty()) {
    const auto bar = category.find('|', start);
    const auto end = bar == std::string::npos ? category.size() : bar;
    list += (start == 0 ? "" : ", ") + quoted(category.substr(start, end - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return list + "]";
}

const char* boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string ModuleInfoJson(const std::string& moduleName, const std::string& version) {
  const FactoryInfo& factory = CurrentFactoryInfo();
  const std::int32_t flags = vst3::kUnicode;
  std::string json = "{\n";
  json += "  \"Name\": " + quoted(moduleName) + ",\n";
  json += "  \"Version\": " + quoted(version) + ",\n";
  json += "  \"Factory Info\": {\n";
  json += "    \"Vendor\": " + quoted(factory.Vendor) + ",\n";
  json += "    \"URL\": " + quoted(factory.URL) + ",\n";
  json += "    \"E-Mail\": " + quoted(factory.Email) + ",\n";
  json += "    \"Flags\": {\n";
  // The masked bit converts to bool, so a nonzero result of any size prints as true.
  json += std::string("      \"Unicode\": ") + boolean(flags & vst3::kUnicode) + ",\n";
  json += std::string("      \"Classes Discardable\": ") +
          boolean(flags & vst3::kClassesDiscardable) + ",\n";
  json += std::string("      \"Component Non Discardable\": ") +
          boolean(flags & vst3::kComponentNonDiscardable) + "\n";
  json += "    }\n  },\n";
  json += "  \"Compatibility\": [],\n";
  json += "  \"Classes\": [";
  const auto& classes = Classes();
  for (size_t i = 0; i < classes.size(); ++i) {
    // The separator goes before each entry, so none trails the last one, which JSON forbids.
    json += i == 0 ? "\n" : ",\n";
    json += "    {\n";
    json += "      \"CID\": " + quoted(hexOf(classes[i].cid)) + ",\n";
    json += "      \"Category\": " + quoted(vst3::kVstAudioEffectClass) + ",\n";
    json += "      \"Name\": " + quoted(classes[i].name) + ",\n";
    json += "      \"Vendor\": " + quoted(ClassVendor(classes[i])) + ",\n";
    json += "      \"Version\": " + quoted(classes[i].version) + ",\n";
    json += "      \"SDKVersion\": " + quoted(std::string(kClassSDKVersion)) + ",\n";
    json += "      \"Sub Categories\": " + subCategories(classes[i].subCategories) + ",\n";
    json += "      \"Class Flags\": " + std::to_string(kClassFlags) + ",\n";
    json += "      \"Cardinality\": " + std::to_string(vst3::kManyInstances) + ",\n";
    json += "      \"Snapshots\": []\n";
    json += "    }";
  }
  json += classes.empty() ? "]\n" : "\n  ]\n";
  return json + "}\n";
}

}  // namespace zarnek::bridge
