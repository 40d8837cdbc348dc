/*
 * Drives Product registration against the shared class list and factory information, then reads
 * both back through the registry functions. Register hands its error to the caller, while
 * RegisterOrReport writes it to stderr and returns normally. The shared state outlives a single
 * test, so the tests that check for "unchanged" first put a known value in place. The exact class
 * counts rely on a registration replacing the earlier list, not adding to it.
 */
#include "bridge/registry/product.h"

#include <gtest/gtest.h>

#include <string>

#include "capture_stderr.h"
#include "fake_plugin.h"
#include "sondrel/classes.h"

namespace zarnek::bridge {
namespace {

using test_support::CapturedStderr;
using test_support::Fake;

bool sameInfo(const FactoryInfo& a, const FactoryInfo& b) {
  return a.vendor == b.vendor && a.url == b.url && a.email == b.email;
}

TEST(FactoryInfo, BuiltInDefaults) {
  FactoryInfo defaults;
  EXPECT_EQ(defaults.vendor, "Zarnek");
  EXPECT_FALSE(defaults.url.empty());
  EXPECT_FALSE(defaults.email.empty());
}

TEST(Product, FactoryInfoIsReplacedUnlessEntirelyEmpty) {
  SetFactoryInfo({"Before", "https://before.example", "before@example.org"});
  const FactoryInfo before = CurrentFactoryInfo();

  // One class is supplied because a product without classes changes nothing at all, which would
  // hide the rule for empty information.
  Product allEmpty{"P", FactoryInfo{"", "", ""}, {Fake("p.one")}};
  ASSERT_TRUE(allEmpty.Register().Ok());
  EXPECT_TRUE(sameInfo(CurrentFactoryInfo(), before));

  // One non-empty field is enough to replace the whole record: the earlier url and email become
  // empty and are not merged in.
  Product vendorOnly{"P", FactoryInfo{"Only Vendor", "", ""}, {Fake("p.one")}};
  ASSERT_TRUE(vendorOnly.Register().Ok());
  EXPECT_TRUE(sameInfo(CurrentFactoryInfo(), FactoryInfo{"Only Vendor", "", ""}));
}

TEST(Product, NoClassesChangesNothing) {
  // A class is registered first so that an untouched list (one entry) can be told from a cleared
  // one (none).
  ASSERT_TRUE(RegisterClasses({Fake("stay.here", "Stay")}).Ok());
  SetFactoryInfo({"Kept", "", ""});
  Product empty{"Nothing", FactoryInfo{"Other", "u", "e"}, {}};
  EXPECT_TRUE(empty.Register().Ok());
  EXPECT_EQ(CurrentFactoryInfo().vendor, "Kept");
  ASSERT_EQ(Classes().size(), 1u);
  EXPECT_EQ(Classes()[0].name, "Stay");
}

TEST(Product, FailurePrefixesTheProductName) {
  Product broken{"Broken", FactoryInfo{}, {Fake("dup"), Fake("dup")}};
  base::Error err = broken.Register();
  // The index counts from zero: the first "dup" is class 0, and the repeat that fails is class 1.
  EXPECT_EQ(err.Message(), "Broken: register class 1: duplicate class ID for \"dup\"");
  Product nameless{"Broken", FactoryInfo{}, {Fake("")}};
  // Matches the error by identity, not by text, so the sentinel has to stay reachable through any
  // prefix added on the way out.
  EXPECT_TRUE(base::Is(nameless.Register(), plugin::ErrEmptyPluginID));
}

// A failed start-up registration is reported and leaves no classes; it does
// not end the process.
TEST(Product, RegisterOrReportFailureLeavesTheClassListEmpty) {
  ASSERT_TRUE(RegisterClasses({Fake("earlier.class")}).Ok());
  Product broken{"Broken", FactoryInfo{}, {Fake("dup"), Fake("dup")}};
  CapturedStderr captured;
  broken.RegisterOrReport();
  EXPECT_EQ(captured.Take(), "zarnek: Broken: register class 1: duplicate class ID for \"dup\"\n");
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
  shipped.RegisterOrReport();
  EXPECT_EQ(captured.Take(), "");
  ASSERT_EQ(Classes().size(), 2u);
  EXPECT_EQ(Classes()[0].name, "Sondrel");
  EXPECT_EQ(Classes()[1].name, "Sondrel (Retained)");
  EXPECT_TRUE(sameInfo(CurrentFactoryInfo(), FactoryInfo{"Velloran", "", ""}));

  const std::string prefix = sondrel::crossfeed::kClassIDPrefix;
  struct Expected {
    std::string id, name, vendor;
  };
  // The two classes differ in vendor, so the vendor comes from each class and not from the factory
  // information registered with them.
  const Expected expected[] = {{prefix + ".sondrel", "Sondrel", "Velloran"},
                               {prefix + ".sondrel.retained", "Sondrel (Retained)", "Tarsolet"}};
  for (std::size_t i = 0; i < 2; ++i) {
    plugin::Info info = shipped.plugins[i]->GetInfo();
    EXPECT_EQ(info.id, expected[i].id);
    EXPECT_EQ(info.name, expected[i].name);
    EXPECT_EQ(info.vendor, expected[i].vendor);
    EXPECT_EQ(info.version, "1.0.0");
    EXPECT_EQ(info.category, "Fx|Spatial");
  }
}

}  // namespace
}  // namespace zarnek::bridge
