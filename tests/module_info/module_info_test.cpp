// moduleinfo.json says what a host that loads the bundle is told: every field
// against the factory of the loaded module, and the class details against the
// classes themselves once the factory reports them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "host/module.h"
#include "sondrel/classes.h"
#include "vst3/constants.h"

namespace {

using nlohmann::json;
using zarnek::host::FormatTUID;
using zarnek::host::Module;

// Parses the bundle's moduleinfo.json and compares it with what the loaded module's factory
// reports and with what the plug-in classes say of themselves. The helper uses EXPECT because
// ASSERT cannot be used in a function that returns a value; if the file cannot be read, the parse
// that follows throws and fails the test. Classes are matched by position, so the JSON, the
// factory and the local list must keep the same order.
json readModuleInfo() {
  std::ifstream in(SONDREL_BUNDLE "/Contents/Resources/moduleinfo.json");
  EXPECT_TRUE(in.good()) << "no moduleinfo.json in " SONDREL_BUNDLE;
  return json::parse(in);
}

TEST(ModuleInfo, MatchesTheLoadedModuleFieldByField) {
  const json info = readModuleInfo();
  auto module = Module::Open(SONDREL_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error.Message();
  const auto& factory = module.value->Description();

  EXPECT_EQ(info.at("Name"), "Sondrel");
  EXPECT_EQ(info.at("Version"), SONDREL_VERSION);
  const json& factoryInfo = info.at("Factory Info");
  EXPECT_EQ(factoryInfo.at("Vendor"), factory.vendor);
  EXPECT_EQ(factoryInfo.at("URL"), factory.url);
  EXPECT_EQ(factoryInfo.at("E-Mail"), factory.email);
  const json& flags = factoryInfo.at("Flags");
  EXPECT_EQ(flags.at("Unicode"), (factory.flags & zarnek::vst3::kUnicode) != 0);
  EXPECT_EQ(flags.at("Classes Discardable"),
            (factory.flags & zarnek::vst3::kClassesDiscardable) != 0);
  EXPECT_EQ(flags.at("Component Non Discardable"),
            (factory.flags & zarnek::vst3::kComponentNonDiscardable) != 0);
  EXPECT_TRUE(info.at("Compatibility").empty());

  const json& classes = info.at("Classes");
  const auto& reported = module.value->Classes();
  ASSERT_EQ(classes.size(), reported.size());
  // The details beyond the factory's class records, from the classes.
  const sondrel::crossfeed::Sondrel described[] = {sondrel::crossfeed::Sondrel(false),
                                                   sondrel::crossfeed::Sondrel(true)};
  ASSERT_EQ(reported.size(), std::size(described));
  for (size_t i = 0; i < reported.size(); ++i) {
    SCOPED_TRACE(reported[i].name);
    const json& c = classes[i];
    const auto details = described[i].GetInfo();
    EXPECT_EQ(c.at("CID"), FormatTUID(reported[i].cid));
    EXPECT_EQ(c.at("Category"), reported[i].category);
    EXPECT_EQ(c.at("Name"), reported[i].name);
    EXPECT_EQ(c.at("Cardinality"), reported[i].cardinality);
    if (reported[i].sdkVersion.empty()) {
      // A factory without IPluginFactory2 tells no class details: the file
      // invents none, and gives the class the module's version.
      EXPECT_EQ(c.at("Vendor"), "");
      EXPECT_EQ(c.at("Version"), SONDREL_VERSION);
      EXPECT_EQ(c.at("SDKVersion"), "");
      EXPECT_TRUE(c.at("Sub Categories").empty());
      EXPECT_EQ(c.at("Class Flags"), 0);
      EXPECT_TRUE(c.at("Snapshots").empty());
      continue;
    }
    EXPECT_EQ(c.at("Vendor"), details.Vendor);
    EXPECT_EQ(c.at("Version"), SONDREL_VERSION);
    EXPECT_EQ(details.Version, SONDREL_VERSION);
    EXPECT_EQ(c.at("SDKVersion"), zarnek::vst3::kVstVersionString);
    EXPECT_EQ(c.at("Sub Categories"), json::array({"Fx", "Spatial"}));
    EXPECT_EQ(c.at("Class Flags"), 0);
    EXPECT_TRUE(c.at("Snapshots").empty());
  }
}

}  // namespace
