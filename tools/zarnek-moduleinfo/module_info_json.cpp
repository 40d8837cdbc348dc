/*
 * Builds the module description as JSON text by plain concatenation, with keys in a fixed order
 * and the layout written into the literals. Text from the factory or the caller passes through
 * quoted(), which is what keeps the result valid JSON; numbers and booleans go in bare. Commas are
 * placed by hand, so a key added at the end of an object needs one on the line before it.
 */
#include "module_info_json.h"

#include <cstdint>

#include "base/utf.h"
#include "host/module.h"
#include "vst3/constants.h"

namespace zarnek::moduleinfo {

namespace {

// A JSON string: quotes, backslashes and control characters escaped, and
// bytes that do not form UTF-8 replaced, so the file always parses.
std::string quoted(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  std::string_view rest = text;
  // Each pass consumes at least one byte, so the loop ends on any input.
  while (!rest.empty()) {
    char32_t rune = 0;
    std::size_t length = base::DecodeUTF8(rest, rune);
    // A length of 0 marks bytes that do not decode. Only one byte is dropped, so decoding can pick
    // up again at the next valid character.
    if (length == 0) {
      base::AppendUTF8(out, U'\uFFFD');
      rest.remove_prefix(1);
      continue;
    }
    if (rune == '"' || rune == '\\') {
      out += '\\';
      out += static_cast<char>(rune);
    } else if (rune < 0x20) {
      out += "\\u00";
      out += kHex[rune >> 4];
      out += kHex[rune & 15];
    } else {
      // Copies the original bytes, so characters beyond ASCII stay as UTF-8 and are not escaped.
      out.append(rest.substr(0, length));
    }
    rest.remove_prefix(length);
  }
  return out + "\"";
}

// "Fx|Spatial" as a JSON list of its parts.
std::string subCategories(const std::string& category) {
  std::string list = "[";
  std::size_t start = 0;
  // An empty category gives []. `start` may equal the size so that a trailing bar still yields its
  // empty last part: for "Fx|" the second pass starts at 3 and the list is ["Fx", ""].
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

std::string ModuleInfoJson(const FactoryReport& factory, const std::string& moduleName,
                           const std::string& moduleVersion) {
  std::string json = "{\n";
  json += "  \"Name\": " + quoted(moduleName) + ",\n";
  json += "  \"Version\": " + quoted(moduleVersion) + ",\n";
  json += "  \"Factory Info\": {\n";
  json += "    \"Vendor\": " + quoted(factory.vendor) + ",\n";
  json += "    \"URL\": " + quoted(factory.url) + ",\n";
  json += "    \"E-Mail\": " + quoted(factory.email) + ",\n";
  json += "    \"Flags\": {\n";
  // Each flag is a bit test whose nonzero result converts to true.
  json += std::string("      \"Unicode\": ") + boolean(factory.flags & vst3::kUnicode) + ",\n";
  json += std::string("      \"Classes Discardable\": ") +
          boolean(factory.flags & vst3::kClassesDiscardable) + ",\n";
  json += std::string("      \"Component Non Discardable\": ") +
          boolean(factory.flags & vst3::kComponentNonDiscardable) + "\n";
  json += "    }\n  },\n";
  json += "  \"Compatibility\": [],\n";
  json += "  \"Classes\": [";
  for (std::size_t i = 0; i < factory.classes.size(); ++i) {
    const ClassReport& c = factory.classes[i];
    // The separator goes before each entry rather than after it, since JSON allows no comma after
    // the last one.
    json += i == 0 ? "\n" : ",\n";
    json += "    {\n";
    json += "      \"CID\": " + quoted(host::FormatTUID(c.cid)) + ",\n";
    json += "      \"Category\": " + quoted(c.category) + ",\n";
    json += "      \"Name\": " + quoted(c.name) + ",\n";
    json += "      \"Vendor\": " + quoted(c.vendor) + ",\n";
    // Only an empty class version falls back to the module's; an empty vendor or SDK version is
    // written as "".
    json += "      \"Version\": " + quoted(c.version.empty() ? moduleVersion : c.version) + ",\n";
    json += "      \"SDKVersion\": " + quoted(c.sdkVersion) + ",\n";
    json += "      \"Sub Categories\": " + subCategories(c.subCategories) + ",\n";
    json += "      \"Class Flags\": " + std::to_string(c.classFlags) + ",\n";
    json += "      \"Cardinality\": " + std::to_string(c.cardinality) + ",\n";
    json += "      \"Snapshots\": []\n";
    json += "    }";
  }
  // Without classes the bracket closes on the same line, giving "Classes": [].
  json += factory.classes.empty() ? "]\n" : "\n  ]\n";
  return json + "}\n";
}

}  // namespace zarnek::moduleinfo
