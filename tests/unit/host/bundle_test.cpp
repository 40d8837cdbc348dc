// Finding the module file of a bundle, as hosts lay bundles out.
#include "host/bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zarnek::host {
namespace {

TEST(Bundle, ModuleFileInsideTheBundleFolder) {
  char pattern[] = "/tmp/host-kit-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string bundle = root + "/My Plug.vst3";
  ASSERT_EQ(mkdir(bundle.c_str(), 0700), 0);
#if defined(__APPLE__)
  const std::string module = bundle + "/Contents/MacOS/My Plug";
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
  rmdir(bundle.c_str());
  rmdir(root.c_str());
}

}  // namespace
}  // namespace zarnek::host
