#include "bridge/registry/class_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/md5.h"
#include "fake_plugin.h"
#include "framework/plugin/info.h"

namespace zarnek::bridge {
namespace {

using test_support::Fake;

// The expected class ID, derived here from the digest and the two bit rules.
// The ID's four groups, most significant byte first: the MD5 digest with
// the version and variant bits set.
vst3::TUID expectedGroups(const std::string& id) {
  base::MD5Digest digest = base::MD5(id);
  vst3::TUID cid;
  std::memcpy(cid.bytes, digest.data(), 16);
  cid.bytes[6] = static_cast<std::uint8_t>((cid.bytes[6] & 0x0F) | 0x40);
  cid.bytes[8] = static_cast<std::uint8_t>((cid.bytes[8] & 0x3F) | 0x80);
  return cid;
}

// The ID as the factory hands it over, in the platform's byte order.
vst3::TUID expectedCid(const std::string& id) {
  return vst3::TUIDFromGroupBytes(expectedGroups(id).bytes);
}

std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  for (const FactoryClass& entry : Classes()) names.push_back(entry.name);
  return names;
}

TEST(ClassUID, DerivedFromTheIDString) {
  const std::uint8_t abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0,
                                0x96, 0x96, 0x3F, 0x7D, 0x28, 0xE1, 0x7F, 0x72};
  plugin::ClassUID uid = plugin::GenerateDeterministicUID("abc");
  EXPECT_EQ(std::memcmp(uid.data(), abc, 16), 0);

  for (std::string id : {"", "a", "com.velloran.sondrel", "com.velloran.sondrel.retained",
                         "\xf0\x9f\x8e\xa7", "x.y.z.w"}) {
    plugin::Info info;
    info.id = id;
    plugin::ClassUID derived = info.UID();
    EXPECT_EQ(std::memcmp(derived.data(), expectedGroups(id).bytes, 16), 0) << id;
    EXPECT_EQ(derived[6] & 0xF0, 0x40) << id;
    EXPECT_EQ(derived[8] & 0xC0, 0x80) << id;
    EXPECT_EQ(derived, plugin::GenerateDeterministicUID(id));
  }
}

TEST(ClassUID, EmptyIDFailsValidation) {
  plugin::Info info;
  EXPECT_EQ(info.ValidateUID().Message(), "plugin ID cannot be empty");
  EXPECT_TRUE(base::Is(info.ValidateUID(), plugin::ErrEmptyPluginID));
  info.id = "x";
  EXPECT_TRUE(info.ValidateUID().Ok());
}

// Each failing registration leaves the registry published before it.
TEST(RegisterClasses, FailuresReportTheClassAndPublishNothing) {
  ASSERT_TRUE(RegisterClasses({Fake("keep.a", "Kept A"), Fake("keep.b", "Kept B")}).Ok());
  struct Case {
    PluginList plugins;
    std::string message;
  };
  const Case cases[] = {
      {{}, "register classes: at least one plugin is required"},
      {{nullptr}, "register class 0: plugin is nil"},
      {{Fake("a"), Fake("b"), nullptr}, "register class 2: plugin is nil"},
      {{Fake("a"), Fake("")}, "register class 1: plugin ID cannot be empty"},
      {{Fake("dup", "One"), Fake("dup", "Two")},
       "register class 1: duplicate class ID for \"dup\""},
      {{Fake("a"), Fake("b"), Fake("a")}, "register class 2: duplicate class ID for \"a\""},
      {{Fake("q\"x\n"), Fake("q\"x\n")}, "register class 1: duplicate class ID for \"q\\\"x\\n\""},
  };
  for (const Case& c : cases) {
    base::Error err = RegisterClasses(c.plugins);
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_EQ(registeredNames(), (std::vector<std::string>{"Kept A", "Kept B"})) << c.message;
  }
  base::Error wrapped = RegisterClasses({Fake("a"), Fake("")});
  EXPECT_TRUE(base::Is(wrapped, plugin::ErrEmptyPluginID));
}

TEST(RegisterClasses, ReplacesTheListAsAWhole) {
  ASSERT_TRUE(RegisterClasses({Fake("first.one", "One"), Fake("first.two", "Two")}).Ok());
  const FactoryClass* before = FindClass(expectedCid("first.one"));
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(RegisterClasses({Fake("second.one", "Second")}).Ok());
  EXPECT_EQ(registeredNames(), std::vector<std::string>{"Second"});
  EXPECT_EQ(FindClass(expectedCid("first.one")), nullptr);
  // A class found earlier stays readable after its list was replaced.
  EXPECT_EQ(before->name, "One");
}

TEST(FindClass, MatchesAllSixteenBytes) {
  ASSERT_TRUE(RegisterClasses({Fake("find.a", "A"), Fake("find.b", "B")}).Ok());
  const FactoryClass* b = FindClass(expectedCid("find.b"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "B");
  for (int byte = 0; byte < 16; ++byte) {
    vst3::TUID changed = expectedCid("find.b");
    changed.bytes[byte] ^= 0x01;
    EXPECT_EQ(FindClass(changed), nullptr) << byte;
  }
}

TEST(BridgeGetClassInfo, FillsTheFieldsGivenAndRefusesOtherIndices) {
  std::string longName(80, 'n');
  ASSERT_TRUE(RegisterClasses({Fake("info.a", "Alpha"), Fake("info.b", longName)}).Ok());
  ASSERT_EQ(BridgeCountClasses(), 2);

  char cid[16];
  vst3::int32 cardinality = 0;
  char category[32];
  char name[64];
  std::memset(category, 0x55, sizeof category);
  std::memset(name, 0x55, sizeof name);
  ASSERT_EQ(BridgeGetClassInfo(1, cid, &cardinality, category, name), vst3::kResultOk);
  EXPECT_EQ(std::memcmp(cid, expectedCid("info.b").bytes, 16), 0);
  EXPECT_EQ(cardinality, 0x7FFFFFFF);
  EXPECT_EQ(std::string(category, 32), std::string("Audio Module Class") + std::string(14, '\0'));
  EXPECT_EQ(std::string(name, 64), std::string(63, 'n') + '\0');

  // Null field addresses are skipped.
  EXPECT_EQ(BridgeGetClassInfo(0, nullptr, nullptr, nullptr, nullptr), vst3::kResultOk);
  for (vst3::int32 index : {-1, 2, 3, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(BridgeGetClassInfo(index, cid, &cardinality, category, name), vst3::kResultFalse);
  }
}

// A class without a vendor of its own reports the factory's, the one in force
// when asked; empty version and sub-categories stay empty.
TEST(BridgeGetClassInfo2, ClassWithoutVendorReportsTheFactoryVendor) {
  SetFactoryInfo({"Early", "", ""});
  ASSERT_TRUE(RegisterClasses({Fake("info2.bare", "Bare")}).Ok());
  SetFactoryInfo({"Acme", "", ""});
  vst3::uint32 flags = 0xFFFFFFFF;
  char subCategories[128], vendor[64], version[64], sdk[64];
  std::memset(version, 0x55, sizeof version);
  ASSERT_EQ(BridgeGetClassInfo2(0, nullptr, nullptr, nullptr, nullptr, &flags, subCategories,
                                vendor, version, sdk),
            vst3::kResultOk);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(std::string(subCategories, 128), std::string(128, '\0'));
  EXPECT_STREQ(vendor, "Acme");
  EXPECT_EQ(std::string(version, 64), std::string(64, '\0'));
  EXPECT_STREQ(sdk, "VST 3.7.14");

  char16_t vendor16[64];
  ASSERT_EQ(BridgeGetClassInfoUnicode(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      vendor16, nullptr, nullptr),
            vst3::kResultOk);
  EXPECT_EQ(std::u16string(vendor16), u"Acme");
  EXPECT_EQ(BridgeGetClassInfo2(1, nullptr, nullptr, nullptr, nullptr, &flags, subCategories,
                                vendor, version, sdk),
            vst3::kResultFalse);
  EXPECT_EQ(BridgeGetClassInfoUnicode(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      vendor16, nullptr, nullptr),
            vst3::kResultFalse);
}

TEST(BridgeGetFactoryInfo, WritesTheFieldsByTheTextRule) {
  SetFactoryInfo({std::string(70, 'v'), "https://example.org", ""});
  char vendor[64];
  char url[256];
  char email[128];
  std::memset(email, 0x55, sizeof email);
  vst3::int32 flags = 0;
  ASSERT_EQ(BridgeGetFactoryInfo(vendor, url, email, &flags), vst3::kResultOk);
  EXPECT_EQ(std::string(vendor, 64), std::string(63, 'v') + '\0');
  EXPECT_STREQ(url, "https://example.org");
  EXPECT_EQ(std::string(email, 128), std::string(128, '\0'));
  EXPECT_EQ(flags, 16);
  EXPECT_EQ(BridgeGetFactoryInfo(nullptr, nullptr, nullptr, nullptr), vst3::kResultOk);
}

}  // namespace
}  // namespace zarnek::bridge
