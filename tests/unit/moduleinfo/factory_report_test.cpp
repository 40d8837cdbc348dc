// Reading a factory as zarnek-moduleinfo does: the richest record per class
// the factory answers, nothing invented when it answers only IPluginFactory,
// classes it refuses left out, and every queried reference given back.
#include "factory_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/utf.h"
#include "vst3/constants.h"

namespace zarnek::moduleinfo {
namespace {

// Reads a hand-built VST 3 factory through ReadFactory and compares the report with what the
// factory gave out. The generation decides which interface queries succeed, and so which kind of
// class record the reader can reach. Queries raise a reference count and releases lower it, so a
// test can check the balance once the report is made. Each test keeps its factory on the stack,
// and a falling count destroys nothing.
enum class Generation { Plain, Two, Three };

// A factory of two classes answering the interfaces of one generation; class
// 1 is refused when `refuseSecond`. Its three records of a class tell
// different names, so a test sees which one was read.
struct FakeFactory {
  // This has to stay the first member: callers receive the object's address as an interface
  // pointer and find the function table through its first word. A field placed before it would
  // break every call.
  const vst3::IPluginFactory3Vtbl* lpVtbl;
  Generation generation;
  bool refuseSecond = false;
  // The one reference at the start belongs to the test, so a reader that returns everything it
  // queried leaves the count at 1.
  int references = 1;

  static FakeFactory* Self(void* p) { return static_cast<FakeFactory*>(p); }

  static vst3::tresult QueryInterface(void* p, const vst3::char8* iid, void** obj) {
    const Generation g = Self(p)->generation;
    // The first two interfaces are answered by every generation. Two adds IPluginFactory2 but
    // refuses IPluginFactory3, so a reader has to fall back; Three answers both.
    const bool answers =
        vst3::SameTUID(iid, vst3::IID_FUnknown) || vst3::SameTUID(iid, vst3::IID_IPluginFactory) ||
        (vst3::SameTUID(iid, vst3::IID_IPluginFactory2) && g != Generation::Plain) ||
        (vst3::SameTUID(iid, vst3::IID_IPluginFactory3) && g == Generation::Three);
    *obj = answers ? p : nullptr;
    // A successful query hands the caller a reference to give back with Release. A refused one
    // sets the pointer to null and leaves the count alone.
    if (answers) ++Self(p)->references;
    return answers ? vst3::kResultOk : vst3::kNoInterface;
  }
  static vst3::uint32 AddRef(void* p) { return ++Self(p)->references; }
  static vst3::uint32 Release(void* p) { return --Self(p)->references; }
  static vst3::tresult GetFactoryInfo(void*, vst3::PFactoryInfo* info) {
    base::CopyStringToChar8(info->vendor, "Fake Vendor");
    base::CopyStringToChar8(info->url, "https://fake.example");
    base::CopyStringToChar8(info->email, "");
    info->flags = vst3::kUnicode | vst3::kClassesDiscardable;
    return vst3::kResultOk;
  }
  // The count stays 2 even when class 1 is refused, so a reader has to look at the result of each
  // class call and cannot rely on the count alone.
  static vst3::int32 CountClasses(void*) { return 2; }
  static bool Refused(void* p, vst3::int32 index) {
    return index < 0 || index > 1 || (index == 1 && Self(p)->refuseSecond);
  }
  // The three record types share these field names, which is why one template serves them all. The
  // name is left to the callers, since its character width differs.
  template <class Record>
  static void FillCommon(Record* info, vst3::int32 index) {
    // Every byte of the ID is the same, 0x10 for class 0 and 0x11 for class 1, so the first byte
    // is enough to tell which class was read.
    std::memset(info->cid, 0x10 + index, sizeof info->cid);
    info->cardinality = vst3::kManyInstances;
    base::CopyStringToChar8(info->category, vst3::kVstAudioEffectClass);
  }
  static vst3::tresult GetClassInfo(void* p, vst3::int32 index, vst3::PClassInfo* info) {
    if (Refused(p, index)) return vst3::kResultFalse;
    FillCommon(info, index);
    // This record gets no vendor, version or subcategories, which is why the report of a plain
    // factory is expected to leave them empty.
    base::CopyStringToChar8(info->name, "plain " + std::to_string(index));
    return vst3::kResultOk;
  }
  static vst3::tresult GetClassInfo2(void* p, vst3::int32 index, vst3::PClassInfo2* info) {
    if (Refused(p, index)) return vst3::kResultFalse;
    FillCommon(info, index);
    base::CopyStringToChar8(info->name, "eight-bit " + std::to_string(index));
    info->classFlags = 1;
    base::CopyStringToChar8(info->subCategories, "Fx|Delay");
    base::CopyStringToChar8(info->vendor, "Class Vendor");
    base::CopyStringToChar8(info->version, "2.0.0");
    base::CopyStringToChar8(info->sdkVersion, vst3::kVstVersionString);
    return vst3::kResultOk;
  }
  static vst3::tresult GetClassInfoUnicode(void* p, vst3::int32 index, vst3::PClassInfoW* info) {
    if (Refused(p, index)) return vst3::kResultFalse;
    FillCommon(info, index);
    // The accented letter is two bytes in UTF-8 and one unit in UTF-16, so the name matches the
    // expected text only if the reader converts it back to UTF-8.
    base::PutUTF16(info->name, 64, "Unicode Caf\xC3\xA9 " + std::to_string(index));
    info->classFlags = 1;
    base::CopyStringToChar8(info->subCategories, "Fx|Delay");
    base::PutUTF16(info->vendor, 64, "Class Vendor");
    base::PutUTF16(info->version, 64, "2.0.0");
    base::PutUTF16(info->sdkVersion, 64, vst3::kVstVersionString);
    return vst3::kResultOk;
  }
  static vst3::tresult SetHostContext(void*, vst3::FUnknown*) { return vst3::kResultOk; }

  // The entries are matched by position, so their order has to follow the members of the table
  // type. The null entry is the slot for creating an instance: reading a factory must not call it.
  // Every generation shares this full table, and only the answers to queries tell them apart.
  static constexpr vst3::IPluginFactory3Vtbl kTable{
      QueryInterface, AddRef,  Release,       GetFactoryInfo,      CountClasses,
      GetClassInfo,   nullptr, GetClassInfo2, GetClassInfoUnicode, SetHostContext};

  explicit FakeFactory(Generation g) : lpVtbl(&kTable), generation(g) {}
  vst3::IPluginFactory* Factory() { return reinterpret_cast<vst3::IPluginFactory*>(this); }
};

TEST(FactoryReport, FactoryInformationAsReported) {
  FakeFactory fake(Generation::Plain);
  const FactoryReport report = ReadFactory(fake.Factory());
  EXPECT_EQ(report.vendor, "Fake Vendor");
  EXPECT_EQ(report.url, "https://fake.example");
  EXPECT_EQ(report.email, "");
  EXPECT_EQ(report.flags, vst3::kUnicode | vst3::kClassesDiscardable);
}

TEST(FactoryReport, EachClassFromTheRichestRecordTheFactoryAnswers) {
  struct Case {
    Generation generation;
    const char* name;
    bool detailed;
    const char* vendor;
    const char* subCategories;
    std::uint32_t classFlags;
  };
  // The name shows which record was read. The last factory answers all the queries, so its Unicode
  // name proves that the richest record was preferred, not just the first one found.
  const Case cases[] = {
      {Generation::Plain, "plain 0", false, "", "", 0},
      {Generation::Two, "eight-bit 0", true, "Class Vendor", "Fx|Delay", 1},
      {Generation::Three, "Unicode Caf\xC3\xA9 0", true, "Class Vendor", "Fx|Delay", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFactory fake(c.generation);
    const FactoryReport report = ReadFactory(fake.Factory());
    ASSERT_EQ(report.classes.size(), 2u);
    const ClassReport& first = report.classes[0];
    EXPECT_EQ(first.name, c.name);
    EXPECT_EQ(first.cid.bytes[0], 0x10);
    EXPECT_EQ(first.category, vst3::kVstAudioEffectClass);
    EXPECT_EQ(first.cardinality, vst3::kManyInstances);
    EXPECT_EQ(first.detailed, c.detailed);
    EXPECT_EQ(first.vendor, c.vendor);
    EXPECT_EQ(first.subCategories, c.subCategories);
    EXPECT_EQ(first.classFlags, c.classFlags);
    // Without details the version stays empty in the report. Nothing is filled in at this stage,
    // and the detailed flag tells a reader of the report why.
    EXPECT_EQ(first.version, c.detailed ? "2.0.0" : "");
    EXPECT_EQ(first.sdkVersion, c.detailed ? vst3::kVstVersionString : "");
    EXPECT_EQ(fake.references, 1) << "a queried interface was not released";
  }
}

TEST(FactoryReport, AClassTheFactoryRefusesIsLeftOut) {
  FakeFactory fake(Generation::Three);
  fake.refuseSecond = true;
  const FactoryReport report = ReadFactory(fake.Factory());
  // The factory still counts two classes, so a list of one shows that the refused class was
  // skipped and not reported as a blank entry. The ID below confirms that class 0 is the one left.
  ASSERT_EQ(report.classes.size(), 1u);
  EXPECT_EQ(report.classes[0].cid.bytes[0], 0x10);
}

}  // namespace
}  // namespace zarnek::moduleinfo
