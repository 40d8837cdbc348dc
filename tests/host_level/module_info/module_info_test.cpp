// A bundle's moduleinfo.json says exactly what its loaded factory tells a
// host: factory information, and per class every field of the IPluginFactory2
// and IPluginFactory3 records, read through the binary interface. The 8-bit
// records must hold the file's texts cut by the 8-bit field rule, the UTF-16
// records the texts themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "base/utf.h"
#include "host/module.h"
#include "vst3/constants.h"
#include "vst3/factory_interfaces.h"

namespace {

using nlohmann::json;
using namespace zarnek;

// The text of a fixed 8-bit field, up to its first zero byte.
template <std::size_t N>
std::string text8(const char (&field)[N]) {
  // Bounding the length by N keeps a field that is full to its last byte, with no zero at its end,
  // from being read past the array: such a field gives a string of N characters.
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
std::string text16(const char16_t (&field)[N]) {
  // The result is compared directly with strings from the JSON file, so it has to be in the same
  // encoding as those.
  return base::TakeUTF16(field, N);
}

// What an 8-bit field of N bytes holds for `text`.
template <std::size_t N>
std::string cut8(const char (&)[N], const std::string& text) {
  // The array argument only supplies N and its contents are never read. A caller passes the very
  // record field it compares with, so both sides of the comparison have the same size limit.
  char field[N];
  base::CopyStringToChar8(field, N, text);
  return text8(field);
}

// The file's list of sub-categories as the record's one text, "Fx|Spatial".
std::string joined(const json& list) {
  // The separator goes in only once the text holds something: ["Fx", "Spatial"] grows from "Fx" to
  // "Fx|Spatial", and an empty list gives an empty text.
  std::string text;
  for (const json& part : list) text += (text.empty() ? "" : "|") + part.get<std::string>();
  return text;
}

// Holds an interface reference of the factory for one test.
template <class Interface>
class Queried {
 public:
  // A refused query is not an error here: the reference just stays null, so a test has to check
  // Get() before it calls through it.
  Queried(vst3::IPluginFactory* factory, const vst3::TUID& iid) {
    void* obj = nullptr;
    // The cast from void* is unchecked, so Interface must be the type that `iid` names.
    if (factory->lpVtbl->queryInterface(factory, vst3::AsChar8(iid), &obj) == vst3::kResultOk)
      interface_ = static_cast<Interface*>(obj);
  }
  // Gives back the one reference a successful queryInterface handed out; after a refused query
  // there is nothing to release.
  ~Queried() {
    if (interface_ != nullptr) interface_->lpVtbl->release(interface_);
  }
  // A copy would release the same reference a second time, so copying is ruled out.
  Queried(const Queried&) = delete;
  Queried& operator=(const Queried&) = delete;
  // Lends the pointer without adding a reference; it must not be used after this object is gone.
  Interface* Get() const { return interface_; }

 private:
  Interface* interface_ = nullptr;
};

// The parameter is the path of one bundle, so each bundle in the list below becomes a test of its
// own.
class ModuleInfo : public ::testing::TestWithParam<const char*> {};

TEST_P(ModuleInfo, SaysWhatTheLoadedFactoryReports) {
  const std::filesystem::path bundle = GetParam();
  const std::filesystem::path file = bundle / "Contents" / "Resources" / "moduleinfo.json";
  // A bundle without the file is skipped, not failed; for a bundle that has one, everything below
  // must hold.
  if (!std::filesystem::exists(file)) {
    GTEST_SKIP() << bundle.filename() << " carries no moduleinfo.json yet (" << file << ")";
  }
  std::ifstream in(file);
  const json info = json::parse(in);

  // The module is declared before the factory references further down, so it is destroyed after
  // them: they are released while the bundle is still loaded.
  auto module = host::Module::Open(bundle.string());
  ASSERT_TRUE(module.Ok()) << module.error.Message();
  vst3::IPluginFactory* factory = module.value->Factory();

  // The stem is the bundle's file name without its extension, and that is what the file has to
  // give as its name.
  EXPECT_EQ(info.at("Name"), bundle.stem().string());
  EXPECT_EQ(info.at("Version"), ZARNEK_PROJECT_VERSION);
  EXPECT_TRUE(info.at("Compatibility").empty());

  vst3::PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory->lpVtbl->getFactoryInfo(factory, &factoryInfo), vst3::kResultOk);
  const json& fileFactory = info.at("Factory Info");
  // cut8 takes its limit from the same record field, so a file text that is too long for the field
  // is still expected to match in its shortened form.
  EXPECT_EQ(text8(factoryInfo.vendor), cut8(factoryInfo.vendor, fileFactory.at("Vendor")));
  EXPECT_EQ(text8(factoryInfo.url), cut8(factoryInfo.url, fileFactory.at("URL")));
  EXPECT_EQ(text8(factoryInfo.email), cut8(factoryInfo.email, fileFactory.at("E-Mail")));
  const json& flags = fileFactory.at("Flags");
  // Comparing with 0 makes a boolean of the masked bits, which is the type the JSON flag has; the
  // masked number itself would not compare equal to it.
  EXPECT_EQ(flags.at("Unicode"), (factoryInfo.flags & vst3::kUnicode) != 0);
  EXPECT_EQ(flags.at("Classes Discardable"), (factoryInfo.flags & vst3::kClassesDiscardable) != 0);
  EXPECT_EQ(flags.at("Component Non Discardable"),
            (factoryInfo.flags & vst3::kComponentNonDiscardable) != 0);
  // Any other flag could not be told by the file.
  EXPECT_EQ(factoryInfo.flags &
                ~(vst3::kUnicode | vst3::kClassesDiscardable | vst3::kComponentNonDiscardable),
            0);

  Queried<vst3::IPluginFactory2> factory2(factory, vst3::IID_IPluginFactory2);
  Queried<vst3::IPluginFactory3> factory3(factory, vst3::IID_IPluginFactory3);
  // These must stop the test, because the loop below calls through both pointers.
  ASSERT_NE(factory2.Get(), nullptr) << "the factory does not offer IPluginFactory2";
  ASSERT_NE(factory3.Get(), nullptr) << "the factory does not offer IPluginFactory3";

  const json& classes = info.at("Classes");
  const vst3::int32 count = factory->lpVtbl->countClasses(factory);
  // Equal sizes are needed before the loop indexes the JSON array by the factory's count. A
  // negative count would turn into a huge size and fail here too.
  ASSERT_EQ(classes.size(), static_cast<std::size_t>(count));
  for (vst3::int32 i = 0; i < count; ++i) {
    // Classes are paired by index, not by ID, so the file must list them in the factory's own
    // order.
    const json& c = classes[static_cast<std::size_t>(i)];
    // Adds the class's JSON entry to the message of each failure in this round, which tells which
    // class was wrong.
    SCOPED_TRACE(c.dump());
    vst3::PClassInfo2 record{};
    vst3::PClassInfoW wide{};
    ASSERT_EQ(factory2.Get()->lpVtbl->getClassInfo2(factory2.Get(), i, &record), vst3::kResultOk);
    ASSERT_EQ(factory3.Get()->lpVtbl->getClassInfoUnicode(factory3.Get(), i, &wide),
              vst3::kResultOk);
    vst3::TUID cid{};
    // The record holds its class ID as a plain array while FormatTUID takes a TUID, so the 16
    // bytes are copied over.
    std::memcpy(cid.bytes, record.cid, 16);
    EXPECT_EQ(c.at("CID"), host::FormatTUID(cid));
    EXPECT_EQ(std::memcmp(wide.cid, record.cid, 16), 0);
    EXPECT_EQ(c.at("Cardinality"), record.cardinality);
    EXPECT_EQ(c.at("Cardinality"), wide.cardinality);
    EXPECT_EQ(c.at("Class Flags"), record.classFlags);
    EXPECT_EQ(c.at("Class Flags"), wide.classFlags);

    const std::string category = c.at("Category");
    const std::string subCategories = joined(c.at("Sub Categories"));
    EXPECT_EQ(text8(record.category), cut8(record.category, category));
    // The wide record keeps category and sub-categories in 8-bit fields as well, so the cut
    // applies to both records here, unlike for the texts below.
    EXPECT_EQ(text8(wide.category), cut8(wide.category, category));
    EXPECT_EQ(text8(record.subCategories), cut8(record.subCategories, subCategories));
    EXPECT_EQ(text8(wide.subCategories), cut8(wide.subCategories, subCategories));

    struct Text {
      const char* key;
      std::string eightBit, cutText, utf16;
    };
    const Text texts[] = {
        {"Name", text8(record.name), cut8(record.name, c.at("Name")), text16(wide.name)},
        {"Vendor", text8(record.vendor), cut8(record.vendor, c.at("Vendor")), text16(wide.vendor)},
        {"Version", text8(record.version), cut8(record.version, c.at("Version")),
         text16(wide.version)},
        {"SDKVersion", text8(record.sdkVersion), cut8(record.sdkVersion, c.at("SDKVersion")),
         text16(wide.sdkVersion)},
    };
    // One file text is checked twice: cut to the field size against the 8-bit record, and uncut
    // against the UTF-16 record. A name too long for the 8-bit field must therefore still be whole
    // in the wide one.
    for (const Text& t : texts) {
      EXPECT_EQ(t.eightBit, t.cutText) << t.key;
      EXPECT_EQ(c.at(t.key), t.utf16) << t.key;
    }
    EXPECT_TRUE(c.at("Snapshots").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Bundles, ModuleInfo,
                         ::testing::Values(SONDREL_BUNDLE, ZARNEK_EXAMPLES_BUNDLE),
                         [](const auto& param) {
                           // The bundle's stem becomes the suffix of the test name. GoogleTest
                           // wants these suffixes unique and made of letters, digits and
                           // underscores, which a further bundle's file name has to respect.
                           return std::filesystem::path(param.param).stem().string();
                         });

}  // namespace
