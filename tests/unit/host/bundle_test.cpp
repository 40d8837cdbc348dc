// Finding the module file of a bundle, as hosts lay bundles out.
#include "host/bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace zarnek::host {
namespace {

TEST(Bundle, ModuleFileInsideTheBundleFolder) {
  namespace fs = std::filesystem;
  const fs::path rootPath =
      fs::temp_directory_path() / ("host-kit-" + std::to_string(std::random_device{}()));
  ASSERT_TRUE(fs::create_directory(rootPath));
  const std::string root = rootPath.generic_string();
  const std::string bundle = root + "/My Plug.vst3";
  ASSERT_TRUE(fs::create_directory(bundle));
#if defined(__APPLE__)
  const std::string module = bundle + "/Contents/MacOS/My Plug";
#elif defined(_WIN32)
  const std::string module = bundle + "/Contents/x86_64-win/My Plug.vst3";
#else
  const std::string module = bundle + "/Contents/" + std::string(PlatformFolder()) + "/My Plug.so";
  EXPECT_EQ(PlatformFolder().substr(PlatformFolder().size() - 6), "-linux");
#endif
  struct Case {
    std::string path;
    std::string module;
  };
  const Case cases[] = {
      {bundle, module},
      {bundle + "/", module},
      {bundle + "//", module},
      // A path that is not a folder is the module file itself, existing or not.
      {root + "/Plug.so", root + "/Plug.so"},
      {root + "/Missing.vst3", root + "/Missing.vst3"},
  };
  for (const Case& c : cases) EXPECT_EQ(ModuleBinaryPath(c.path), c.module) << c.path;
  fs::remove_all(rootPath);
}

}  // namespace
}  // namespace zarnek::host
