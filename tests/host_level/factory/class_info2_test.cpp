// The class records of IPluginFactory2 and IPluginFactory3, byte for byte as
// a host receives them, for the shipped bundle, the examples bundle and a test
// class whose texts overflow the fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "factory_records.h"
#include "host/host_application.h"
#include "module_exports.h"
#include "vst3/factory_interfaces.h"

namespace zarnek {
namespace {

using test_support::BytesOf;
using test_support::ClassIdBytes;
using test_support::Factory;
using test_support::Field;
using test_support::Field16;
using test_support::Int32Bytes;
using test_support::ModuleExports;

// What one class reports, as the host's fields hold it after the cuts.
struct ClassCase {
  const char* module;
  // -1 stands for an index not known beforehand: the tests then search the module for `id`.
  vst3::int32 index;
  std::string id;
  std::string name;
  std::u16string name16;
  std::string vendor;
  std::u16string vendor16;
  std::string version;
  std::string subCategories;
};

// Each step appends one character of two UTF-8 bytes, so twoByteE(31) is 62 bytes long. A cut at
// an odd byte would split a character and show in the comparison.
std::string twoByteE(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xC3\xA9";
  return text;
}

// Built on the first call and shared by both record tests. In the long-text case the version is 6
// + 57 = 63 bytes, which with the terminator exactly fills its 64-byte field. The subcategories
// are 4 + 2 * 61 = 126 bytes: one more two-byte character would leave no room for the terminator
// in 128.
const std::vector<ClassCase>& classCases() {
  static const std::vector<ClassCase> cases = [] {
    std::vector<ClassCase> all = {
        {SONDREL_MODULE_PATH, 0, "com.velloran.sondrel", "Sondrel", u"Sondrel", "Velloran",
         u"Velloran", SONDREL_VERSION, "Fx|Spatial"},
        {SONDREL_MODULE_PATH, 1, "com.velloran.sondrel.retained", "Sondrel (Retained)",
         u"Sondrel (Retained)", "Tarsolet", u"Tarsolet", SONDREL_VERSION, "Fx|Spatial"},
        {ZARNEK_EXAMPLES_MODULE_PATH, 0, "com.velloran.examples.programs", "Example Programs",
         u"Example Programs", "Velloran", u"Velloran", "1.0.0", "Fx"},
        {ZARNEK_EXAMPLES_MODULE_PATH, 1, "com.velloran.examples.midi-mapping",
         "Example MIDI Mapping", u"Example MIDI Mapping", "Velloran", u"Velloran", "1.0.0", "Fx"},
#ifndef __APPLE__  // the editor example has no macOS window
        {ZARNEK_EXAMPLES_MODULE_PATH, 2, "com.velloran.examples.editor", "Example Editor",
         u"Example Editor", "Velloran", u"Velloran", "1.0.0", "Fx"},
#endif
    };
    // 40 two-byte characters: cut to 31 whole ones (62 bytes) in 8 bits, all
    // 40 units in UTF-16. The vendor's last character is a surrogate pair
    // starting at unit 62: left out whole, as its four bytes are.
    all.push_back({ZARNEK_TEST_MODULE_PATH, -1, "com.velloran.test.long-texts", twoByteE(31),
                   std::u16string(40, u'\u00E9'), std::string(62, 'v'), std::u16string(62, u'v'),
                   "2.5.1-" + std::string(57, '9'), "Fx|S" + twoByteE(61)});
    return all;
  }();
  return cases;
}

// The index of the class `id` in the module, by the IPluginFactory records.
vst3::int32 indexOf(vst3::IPluginFactory* factory, const std::string& id) {
  // Class IDs are 16 raw bytes that may include zeros, hence the memcmp below and no string
  // comparison. The first match wins.
  const std::string cid = ClassIdBytes(id);
  for (vst3::int32 i = 0; i < factory->lpVtbl->countClasses(factory); ++i) {
    vst3::PClassInfo info{};
    if (factory->lpVtbl->getClassInfo(factory, i, &info) == vst3::kResultOk &&
        std::memcmp(info.cid, cid.data(), 16) == 0)
      return i;
  }
  // No match; the callers' ASSERT_GE turns this into a test failure.
  return -1;
}

// The reference that queryInterface hands out passes to the caller, who must release it. Null
// means the factory does not offer the interface.
vst3::IPluginFactory3* asFactory3(vst3::IPluginFactory* factory) {
  void* obj = nullptr;
  if (factory->lpVtbl->queryInterface(factory, vst3::AsChar8(vst3::IID_IPluginFactory3), &obj) !=
      vst3::kResultOk)
    return nullptr;
  return static_cast<vst3::IPluginFactory3*>(obj);
}

// Holds an IPluginFactory3 reference of the module's factory for one test.
class Factory3 {
 public:
  // `factory3_` stays null both when there is no factory and when it lacks the interface, so tests
  // assert Get() before they use the arrow.
  explicit Factory3(const char* path) : factory_(ModuleExports::Get(path)) {
    if (factory_.Get() != nullptr) factory3_ = asFactory3(factory_.Get());
  }
  // This body runs before the members are destroyed, so the IPluginFactory3 reference is given
  // back while `factory_` still exists.
  ~Factory3() {
    if (factory3_ != nullptr) factory3_->lpVtbl->release(factory3_);
  }
  // A copy would release the same reference a second time.
  Factory3(const Factory3&) = delete;
  Factory3& operator=(const Factory3&) = delete;
  vst3::IPluginFactory* Plain() const { return factory_.Get(); }
  vst3::IPluginFactory3* Get() const { return factory3_; }
  vst3::IPluginFactory3* operator->() const { return factory3_; }

 private:
  Factory factory_;
  vst3::IPluginFactory3* factory3_ = nullptr;
};

// The part both record types begin with: 16 bytes of class ID, 4 of cardinality and 32 of
// category, 52 in all.
std::string expectedHead(const ClassCase& c) {
  return ClassIdBytes(c.id) + Int32Bytes(0x7FFFFFFF) + Field("Audio Module Class", 32);
}

TEST(ClassInfo2Record, EveryClassByteForByte) {
  for (const ClassCase& c : classCases()) {
    SCOPED_TRACE(c.id);
    Factory3 factory(c.module);
    // A failed ASSERT leaves the whole test, so the classes after this one go unchecked; the trace
    // above names the class that stopped it.
    ASSERT_NE(factory.Get(), nullptr);
    const vst3::int32 index = c.index >= 0 ? c.index : indexOf(factory.Plain(), c.id);
    ASSERT_GE(index, 0);

    vst3::PClassInfo2 info;
    // The fill makes bytes the factory leaves unwritten visible, for example those behind a text's
    // terminator.
    std::memset(&info, 0xAA, sizeof info);
    ASSERT_EQ(factory->lpVtbl->getClassInfo2(factory.Get(), index, &info), vst3::kResultOk);
    const std::string expected = expectedHead(c) + Field(c.name, 64) + Int32Bytes(0) +
                                 Field(c.subCategories, 128) + Field(c.vendor, 64) +
                                 Field(c.version, 64) + Field("VST 3.7.14", 64);
    // Checks the expectation itself before it is compared: 52 + 64 + 4 + 128 + 3 * 64 = 440.
    ASSERT_EQ(expected.size(), 440u);
    EXPECT_EQ(BytesOf(info), expected);

    // Its first 116 bytes are the IPluginFactory record, unchanged.
    vst3::PClassInfo plain;
    ASSERT_EQ(factory->lpVtbl->getClassInfo(factory.Get(), index, &plain), vst3::kResultOk);
    // 116 is the 52-byte head plus the 64-byte name.
    EXPECT_EQ(BytesOf(plain), BytesOf(info).substr(0, 116));
  }
}

TEST(ClassInfoUnicodeRecord, EveryClassByteForByte) {
  for (const ClassCase& c : classCases()) {
    SCOPED_TRACE(c.id);
    Factory3 factory(c.module);
    ASSERT_NE(factory.Get(), nullptr);
    const vst3::int32 index = c.index >= 0 ? c.index : indexOf(factory.Plain(), c.id);
    ASSERT_GE(index, 0);

    vst3::PClassInfoW info;
    std::memset(&info, 0xAA, sizeof info);
    ASSERT_EQ(factory->lpVtbl->getClassInfoUnicode(factory.Get(), index, &info), vst3::kResultOk);
    // Widening byte by byte gives correct UTF-16 for ASCII only.
    const std::u16string version(c.version.begin(), c.version.end());  // ASCII
    const std::string expected = expectedHead(c) + Field16(c.name16, 64) + Int32Bytes(0) +
                                 Field(c.subCategories, 128) + Field16(c.vendor16, 64) +
                                 Field16(version, 64) + Field16(u"VST 3.7.14", 64);
    // Name, vendor and the two versions take two bytes per unit here, while the subcategories stay
    // 8-bit: 52 + 128 + 4 + 128 + 3 * 128 = 696.
    ASSERT_EQ(expected.size(), 696u);
    EXPECT_EQ(BytesOf(info), expected);
  }
}

TEST(ClassInfo2Record, OutOfRangeAndNullRecords) {
  for (const char* path : {SONDREL_MODULE_PATH, ZARNEK_EXAMPLES_MODULE_PATH}) {
    SCOPED_TRACE(path);
    Factory3 factory(path);
    ASSERT_NE(factory.Get(), nullptr);
    const vst3::int32 count = factory->lpVtbl->countClasses(factory.Get());
    // Both neighbours of the valid range and both ends of int32. The lowest value is written as a
    // subtraction because 2147483648 does not fit an int before the minus sign applies.
    for (vst3::int32 index : {-1, count, count + 1, -2147483647 - 1, 2147483647}) {
      vst3::PClassInfo2 info;
      std::memset(&info, 0xAA, sizeof info);
      EXPECT_EQ(factory->lpVtbl->getClassInfo2(factory.Get(), index, &info), vst3::kResultFalse)
          << index;
      // A refused call must still clear the whole record, so the 0xAA fill may not survive
      // anywhere in it.
      EXPECT_EQ(BytesOf(info), std::string(440, '\0')) << index;
      vst3::PClassInfoW wide;
      std::memset(&wide, 0xAA, sizeof wide);
      EXPECT_EQ(factory->lpVtbl->getClassInfoUnicode(factory.Get(), index, &wide),
                vst3::kResultFalse)
          << index;
      EXPECT_EQ(BytesOf(wide), std::string(696, '\0')) << index;
    }
    // Index 0 is valid, so only the null record can be the cause of the refusal.
    EXPECT_EQ(factory->lpVtbl->getClassInfo2(factory.Get(), 0, nullptr), vst3::kInvalidArgument);
    EXPECT_EQ(factory->lpVtbl->getClassInfoUnicode(factory.Get(), 0, nullptr),
              vst3::kInvalidArgument);
  }
}

// The factory needs nothing from the host, so it keeps no reference to it.
TEST(FactoryHostContext, AcceptedAndNotKept) {
  Factory3 factory(SONDREL_MODULE_PATH);
  ASSERT_NE(factory.Get(), nullptr);
  host::Ref<host::HostApplication> application("factory test");
  EXPECT_EQ(factory->lpVtbl->setHostContext(factory.Get(), application->Context()),
            vst3::kResultOk);
  // The one reference left is the test's own; a factory that kept the context would make it 2.
  EXPECT_EQ(application->RefCount(), 1u);
  EXPECT_EQ(factory->lpVtbl->setHostContext(factory.Get(), nullptr), vst3::kResultOk);
  // The factory still answers after the context was set and cleared; 2 matches the two classes
  // listed for this module in classCases.
  EXPECT_EQ(factory->lpVtbl->countClasses(factory.Get()), 2);
}

}  // namespace
}  // namespace zarnek
