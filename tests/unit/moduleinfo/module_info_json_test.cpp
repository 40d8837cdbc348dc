// The moduleinfo.json text: its exact layout, what it writes for a class the
// factory gave no details of, and texts no JSON reader would accept as they
// are.
#include "module_info_json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "vst3/constants.h"

namespace zarnek::moduleinfo {
namespace {

// Builds factory reports by hand and checks the JSON written from them. One test compares the
// whole text character by character, while the others parse it and look at values, so a change of
// layout concerns the first alone. The helper returns a class with its details filled in, which a
// test uses as it is or alters first.
ClassReport detailedClass() {
  ClassReport c;
  std::memset(c.cid.bytes, 0xAB, sizeof c.cid.bytes);
  c.category = vst3::kVstAudioEffectClass;
  c.name = "Echo";
  c.cardinality = vst3::kManyInstances;
  c.detailed = true;
  c.classFlags = 1;
  c.subCategories = "Fx|Delay";
  c.vendor = "Class Vendor";
  c.version = "2.0.0";
  c.sdkVersion = vst3::kVstVersionString;
  return c;
}

TEST(ModuleInfoJson, LayoutFieldByField) {
  FactoryReport factory{"Vendor", "https://v.example", "", vst3::kUnicode, {}};
  factory.classes.push_back(detailedClass());
  // This class leaves its ID and details at their defaults. The text then has an ID of 32 zeros
  // and an empty vendor, but takes the version from the module's own 1.2.3.
  ClassReport plain;
  plain.category = vst3::kVstAudioEffectClass;
  plain.name = "Plain";
  plain.cardinality = vst3::kManyInstances;
  factory.classes.push_back(plain);
  // Spaces, line breaks and the newline at the end are part of the comparison. The 16 ID bytes
  // become 32 hex digits, and "Fx|Delay" is split at the bar into two entries.
  EXPECT_EQ(ModuleInfoJson(factory, "Bundle", "1.2.3"), R"({
  "Name": "Bundle",
  "Version": "1.2.3",
  "Factory Info": {
    "Vendor": "Vendor",
    "URL": "https://v.example",
    "E-Mail": "",
    "Flags": {
      "Unicode": true,
      "Classes Discardable": false,
      "Component Non Discardable": false
    }
  },
  "Compatibility": [],
  "Classes": [
    {
      "CID": "ABABABABABABABABABABABABABABABAB",
      "Category": "Audio Module Class",
      "Name": "Echo",
      "Vendor": "Class Vendor",
      "Version": "2.0.0",
      "SDKVersion": "VST 3.7.14",
      "Sub Categories": ["Fx", "Delay"],
      "Class Flags": 1,
      "Cardinality": 2147483647,
      "Snapshots": []
    },
    {
      "CID": "00000000000000000000000000000000",
      "Category": "Audio Module Class",
      "Name": "Plain",
      "Vendor": "",
      "Version": "1.2.3",
      "SDKVersion": "",
      "Sub Categories": [],
      "Class Flags": 0,
      "Cardinality": 2147483647,
      "Snapshots": []
    }
  ]
}
)");
}

TEST(ModuleInfoJson, NoClassesIsAnEmptyList) {
  const FactoryReport factory{"V", "", "", vst3::kUnicode, {}};
  const auto info = nlohmann::json::parse(ModuleInfoJson(factory, "B", "1"));
  // Looking up a missing key with at throws, so the list has to be written even when it has no
  // entries.
  EXPECT_TRUE(info.at("Classes").is_array());
  EXPECT_TRUE(info.at("Classes").empty());
}

TEST(ModuleInfoJson, AnyTextStillParses) {
  FactoryReport factory{"Quote \" and \\ backslash", "tab\there", "\x01", vst3::kUnicode, {}};
  ClassReport c = detailedClass();
  // The byte 0xFF cannot occur in UTF-8, and the parser would reject it. It is expected back as
  // U+FFFD, the bytes EF BF BD, while the valid two-byte letter passes unchanged.
  c.name = "Bad \xFF byte, good \xC3\xA9";
  c.subCategories = "Fx|\"Odd\"";
  factory.classes.push_back(c);
  const auto info = nlohmann::json::parse(ModuleInfoJson(factory, "B", "1"));
  EXPECT_EQ(info.at("Factory Info").at("Vendor"), "Quote \" and \\ backslash");
  EXPECT_EQ(info.at("Factory Info").at("URL"), "tab\there");
  EXPECT_EQ(info.at("Factory Info").at("E-Mail"), "\x01");
  EXPECT_EQ(info.at("Classes")[0].at("Name"), "Bad \xEF\xBF\xBD byte, good \xC3\xA9");
  EXPECT_EQ(info.at("Classes")[0].at("Sub Categories"), nlohmann::json::array({"Fx", "\"Odd\""}));
}

}  // namespace
}  // namespace zarnek::moduleinfo
