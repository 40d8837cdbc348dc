// The outside example's bundle, built against the installed package, as a
// host sees it: its factory and class, its moduleinfo.json, and an instance
// whose block comes out at the gain's value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/utf.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "stereo_block.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::testhost {
namespace {

constexpr const char* kBundle = OUTSIDE_GAIN_BUNDLE;
// Both the block length given to Start and the number of frames in each process call, so no block
// exceeds what was announced.
constexpr vst3::int32 kBlock = 32;

// Gives the text up to the first zero, or all N characters when the field has none, so that an
// unterminated field is not read past its end. A field holding "Example Audio" gives 13
// characters.
template <std::size_t N>
std::string text8(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

TEST(OutsideGain, FactoryTellsTheVendorAndTheOneClassFromItsBuild) {
  const SharedModule& module = SharedModule::Load(kBundle);
  vst3::IPluginFactory* factory = module.Factory();
  ASSERT_NE(factory, nullptr) << module.Error();
  vst3::PFactoryInfo info{};
  ASSERT_EQ(factory->lpVtbl->getFactoryInfo(factory, &info), vst3::kResultOk);
  EXPECT_EQ(text8(info.vendor), "Example Audio");
  EXPECT_EQ(text8(info.url), "https://audio.example");
  EXPECT_EQ(text8(info.email), "plugins@audio.example");
  EXPECT_EQ(info.flags, vst3::kUnicode);

  ASSERT_EQ(factory->lpVtbl->countClasses(factory), 1);
  vst3::PClassInfo c{};
  ASSERT_EQ(factory->lpVtbl->getClassInfo(factory, 0, &c), vst3::kResultOk);
  EXPECT_EQ(text8(c.name), "Outside Gain");
  EXPECT_EQ(text8(c.category), vst3::kVstAudioEffectClass);
}

TEST(OutsideGain, ModuleInfoNamesTheBundleAndTheLoadedClass) {
  std::ifstream in(std::string(kBundle) + "/Contents/Resources/moduleinfo.json");
  ASSERT_TRUE(in.good()) << "no moduleinfo.json in " << kBundle;
  const auto info = nlohmann::json::parse(in);
  auto module = host::Module::Open(kBundle);
  ASSERT_TRUE(module.Ok()) << module.error.Message();
  // at() throws on a missing key, where operator[] on a const value would be undefined behaviour;
  // GoogleTest turns the exception into a failure of this test.
  EXPECT_EQ(info.at("Name"), "OutsideGain");
  EXPECT_EQ(info.at("Version"), "1.0.0");
  EXPECT_EQ(info.at("Factory Info").at("Vendor"), "Example Audio");
  EXPECT_EQ(info.at("Factory Info").at("E-Mail"), "plugins@audio.example");
  const auto& classes = info.at("Classes");
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].at("Name"), "Outside Gain");
  // The ID in the file is compared with the one the loaded module reports, in the same printed
  // form. If they differed, a host that relied on the JSON alone would ask the factory for a class
  // it does not have.
  EXPECT_EQ(classes[0].at("CID"), host::FormatTUID(module.value->Classes().at(0).cid));
}

TEST(OutsideGain, ABlockComesOutAtTheGain) {
  const SharedModule& module = SharedModule::Load(kBundle);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  HostInstance h(module.Factory(), module.ClassId("Outside Gain").value_or(vst3::TUID{}));
  ASSERT_TRUE(h);
  ASSERT_EQ(h.controller->lpVtbl->getParameterCount(h.controller), 1);
  vst3::ParameterInfo gain{};
  ASSERT_EQ(h.controller->lpVtbl->getParameterInfo(h.controller, 0, &gain), vst3::kResultOk);
  EXPECT_EQ(base::TakeUTF16(gain.title, 128), "Gain");
  ASSERT_TRUE(h.Start(48000, kBlock));

  StereoBlock block(kBlock);
  for (auto& channel : block.in) std::fill(channel.begin(), channel.end(), 0.8f);
  ASSERT_EQ(h.processor->lpVtbl->process(h.processor, block.Prepare(kBlock)), vst3::kResultOk);
  for (const auto& out : block.out) {
    // Equality without a tolerance works because halving a float of this size is exact: 0.8f
    // becomes 0.4f. Only the first kBlock samples are compared.
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + kBlock),
              std::vector<float>(kBlock, 0.8f * 0.5f))
        << "the default gain, one half";
  }

  // The host moves the gain to a quarter from frame 8 on.
  host::Ref<host::ParameterChanges> changes;
  // The point at frame 8 must split the block: frames 0 to 7 keep one half and come out at 0.4,
  // frames 8 to 31 take a quarter and come out at 0.2, with no ramp between. The input is not
  // refilled, so it must still hold 0.8.
  changes->Add(0, 8, 0.25);
  ASSERT_EQ(h.processor->lpVtbl->process(h.processor, block.Prepare(kBlock, changes->Get())),
            vst3::kResultOk);
  std::vector<float> expected(kBlock, 0.8f * 0.25f);
  std::fill_n(expected.begin(), 8, 0.8f * 0.5f);
  for (const auto& out : block.out) {
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + kBlock), expected);
  }
  h.Stop();
}

}  // namespace
}  // namespace zarnek::testhost
