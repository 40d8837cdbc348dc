// Each module built with ZARNEK_MODULE reports, byte for byte, the factory
// information its zarnek_add_vst3_plugin() call names, and its classes in the
// order the macro lists them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "host/bundle.h"
#include "host/module.h"
#include "vst3/constants.h"
#include "vst3/factory_interfaces.h"

namespace zarnek {
namespace {

// A zero-padded 8-bit field of `size` bytes holding `text`.
std::string field(const std::string& text, std::size_t size) {
  std::string bytes = text;
  bytes.resize(size, '\0');
  return bytes;
}

struct Bundle {
  const char* path;
  const char* vendor;
  const char* url;
  const char* email;
  std::vector<std::string> classes;
};

void PrintTo(const Bundle& b, std::ostream* os) { *os << b.path; }

class ModuleEntry : public ::testing::TestWithParam<Bundle> {};

TEST_P(ModuleEntry, FactoryInformationAndClassesAsItsBuildNamesThem) {
  const Bundle& b = GetParam();
  auto module = host::Module::Open(b.path);
  ASSERT_TRUE(module.Ok()) << module.error.Message();
  vst3::IPluginFactory* factory = module.value->Factory();

  vst3::PFactoryInfo info;
  std::memset(&info, 0xAA, sizeof info);
  ASSERT_EQ(factory->lpVtbl->getFactoryInfo(factory, &info), vst3::kResultOk);
  std::string expected = field(b.vendor, 64) + field(b.url, 256) + field(b.email, 128);
  const vst3::int32 flags = vst3::kUnicode;
  expected.append(reinterpret_cast<const char*>(&flags), sizeof flags);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info), sizeof info), expected);

  std::vector<std::string> names;
  for (const auto& c : module.value->Classes()) names.push_back(c.name);
  EXPECT_EQ(names, b.classes);
}

// The editor example is built where it has a window to draw in: not on macOS.
const std::vector<std::string> kExampleClasses = {"Example Programs", "Example MIDI Mapping",
#ifndef __APPLE__
                                                  "Example Editor"
#endif
};

INSTANTIATE_TEST_SUITE_P(
    Bundles, ModuleEntry,
    ::testing::Values(
        Bundle{SONDREL_MODULE_PATH, "Velloran", "", "", {"Sondrel", "Sondrel (Retained)"}},
        Bundle{ZARNEK_EXAMPLES_MODULE_PATH, "Velloran", "", "", kExampleClasses}),
    [](const auto& param) { return param.index == 0 ? "Sondrel" : "ZarnekExamples"; });

// A host hands over paths as the system gives them (UTF-16 on Windows): a
// bundle whose folders are named outside ASCII loads as any other.
TEST(ModulePath, ABundleUnderANonAsciiPathLoads) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() /
                        ("zarnek-path-" + std::to_string(std::random_device{}())) /
                        fs::path(u8"Gr\u00FC\u00DFe \u2713 \U0001F3A7");
  const fs::path bundle = root / fs::path(u8"Sondrel \u00E9t\u00E9.vst3");
  ASSERT_TRUE(fs::create_directories(bundle));
  const std::u8string bundleText = bundle.generic_u8string();
  const std::string bundlePath(bundleText.begin(), bundleText.end());
  const std::string binary = host::ModuleBinaryPath(bundlePath);
  const fs::path binaryPath(std::u8string(binary.begin(), binary.end()));
  fs::create_directories(binaryPath.parent_path());
  fs::copy_file(SONDREL_MODULE_PATH, binaryPath);

  {
    auto module = host::Module::Open(bundlePath);
    ASSERT_TRUE(module.Ok()) << module.error.Message();
    std::vector<std::string> names;
    for (const auto& c : module.value->Classes()) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Sondrel", "Sondrel (Retained)"}));
  }
  // The module stays mapped, as a scanning host keeps it; where the system
  // refuses to delete a mapped file (Windows) the copy is left behind.
  std::error_code ignored;
  fs::remove_all(root.parent_path(), ignored);
}

}  // namespace
}  // namespace zarnek
