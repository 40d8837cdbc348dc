#include "bridge/registry/product.h"

#include <gtest/gtest.h>

#include <string>

#include "capture_stderr.h"
#include "fake_plugin.h"
#include "sondrel/classes.h"

namespace zarnek::bridge {
namespace {

using test_support::CapturedStderr;
using test_support::fake;

bool sameInfo(const FactoryInfo& a, const FactoryInfo& b) {
  return a.Vendor == b.Vendor && a.URL == b.URL && a.Email == b.Email;
}

TEST(FactoryInfo, BuiltInDefaults) {
  FactoryInfo defaults;
  EXPECT_EQ(defaults.Vendor, "Zarnek");
  EXPECT_FALSE(defaults.URL.empty());
  EXPECT_FALSE(defaults.Email.empty());
}

TEST(Product, FactoryInfoIsReplacedUnlessEntirelyEmpty) {
  SetFactoryInfo({"Before", "https://before.example", "before@example.org"});
  const FactoryInfo before = CurrentFactoryInfo();

  Product allEmpty{"P", FactoryInfo{"", "", ""}, {fake("p.one")}};
  ASSERT_TRUE(allEmpty.Register().ok());
  EXPECT_TRUE(sameInfo(CurrentFactoryInfo(), before));

  Product vendorOnly{"P", FactoryInfo{"Only Vendor", "", ""}, {fake("p.one")}};
  ASSERT_TRUE(vendorOnly.Register().ok());
  EXPECT_TRUE(sameInfo(CurrentFactoryInfo(), FactoryInfo{"Only Vendor", "", ""}));
}

TEST(Product, NoClassesChangesNothing) {
  ASSERT_TRUE(RegisterClasses({fake("stay.here", "Stay")}).ok());
  SetFactoryInfo({"Kept", "", ""});
  Product empty{"Nothing", FactoryInfo{"Other", "u", "e"}, {}};
  EXPECT_TRUE(empty.Register().ok());
  EXPECT_EQ(CurrentFactoryInfo().Vendor, "Kept");
  ASSERT_EQ(Classes().size(), 1u);
  EXPECT_EQ(Classes()[0].name, "Stay");
}

TEST(Product, FailurePrefixesTheProductName) {
  Product broken{"Broken", FactoryInfo{}, {fake("dup"), fake("dup")}};
  base::Error err = broken.Register();
  EXPECT_EQ(err.Message(), "Broken: register class 1: duplicate class ID for \"dup\"");
  Product nameless{"Broken", FactoryInfo{}, {fake("")}};
  EXPECT_TRUE(base::Is(nameless.Register(), plugin::ErrEmptyPluginID));
}

// A failed start-up registration is reported and leaves no classes; it does
// not end the process.
TEST(Product, MustRegisterFailureLeavesTheClassListEmpty) {
  ASSERT_TRUE(RegisterClasses({fake("earlier.class")}).ok());
  Product broken{"Broken", FactoryInfo{}, {fake("dup"), fake("dup")}};
  CapturedStderr captured;
  broken.MustRegister();
  EXPECT_EQ(captured.take(), "zarnek: Broken: register class 1: duplicate class ID for \"dup\"\n");
  EXPECT_TRUE(Classes().empty());
  EXPECT_EQ(BridgeCountClasses(), 0);
}

// The shipped classes as the Sondrel module registers them (its factory
// information, from its build, is checked byte for byte by the host tests).
TEST(Product, ShippedRegistrationSucceeds) {
  Product shipped{"Sondrel",
                  FactoryInfo{"Velloran", "", ""},
                  {sondrel::crossfeed::StandardClass(), sondrel::crossfeed::RetainedClass()}};
  CapturedStderr captured;
  shipped.MustRegister();
  EXPECT_EQ(captured.take(), "");
  ASSERT_EQ(Classes().size(), 2u);
  EXPECT_EQ(Classes()[0].name, "Sondrel");
  EXPECT_EQ(Classes()[1].name, "Sondrel (Retained)");
  EXPECT_TRUE(sameInfo(CurrentFactoryInfo(), FactoryInfo{"Velloran", "", ""}));

  const std::string prefix = sondrel::crossfeed::kClassIDPrefix;
  struct Expected {
    std::string id, name, vendor;
  };
  const Expected expected[] = {{prefix + ".sondrel", "Sondrel", "Velloran"},
                               {prefix + ".sondrel.retained", "Sondrel (Retained)", "Tarsolet"}};
  for (std::size_t i = 0; i < 2; ++i) {
    plugin::Info info = shipped.Plugins[i]->GetInfo();
    EXPECT_EQ(info.ID, expected[i].id);
    EXPECT_EQ(info.Name, expected[i].name);
    EXPECT_EQ(info.Vendor, expected[i].vendor);
    EXPECT_EQ(info.Version, "1.0.0");
    EXPECT_EQ(info.Category, "Fx|Spatial");
  }
}

}  // namespace
}  // namespace zarnek::bridge
