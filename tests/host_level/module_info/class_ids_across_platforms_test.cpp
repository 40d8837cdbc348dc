// A host prints and stores class IDs in one form on every platform, so the
// moduleinfo.json of this build names each class by the same ID as the one
// the Linux build of the same sources carries. The two build folders are
// named by ZARNEK_BUILD_DIR and ZARNEK_LINUX_BUILD_DIR in the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

// Class name to "CID" of a bundle's moduleinfo.json.
std::map<std::string, std::string> classIds(const std::filesystem::path& bundle) {
  std::ifstream in(bundle / "Contents" / "Resources" / "moduleinfo.json");
  const json info = json::parse(in);
  std::map<std::string, std::string> ids;
  for (const json& c : info.at("Classes")) ids[c.at("Name")] = c.at("CID");
  return ids;
}

std::filesystem::path folderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class ClassIdsAcrossPlatforms : public ::testing::TestWithParam<const char*> {};

TEST_P(ClassIdsAcrossPlatforms, AreTheLinuxBuildsIds) {
  const std::string name = GetParam();
  const std::filesystem::path build = folderFromEnvironment("ZARNEK_BUILD_DIR");
  const std::filesystem::path linuxBuild = folderFromEnvironment("ZARNEK_LINUX_BUILD_DIR");
  ASSERT_FALSE(build.empty() || linuxBuild.empty()) << "the build folders are not named";
  const std::filesystem::path linuxBundle = linuxBuild / name;
  if (!std::filesystem::exists(linuxBundle / "Contents" / "Resources" / "moduleinfo.json")) {
    const std::string why = "no Linux build of " + name + " in " + linuxBuild.string();
    if (std::getenv("CI") != nullptr) FAIL() << why << " (CI builds it first)";
    GTEST_SKIP() << why;
  }
  // Every class of this build by the Linux build's ID for it (a class only
  // one platform builds, such as an editor not yet ported, has no pair).
  const auto here = classIds(build / name);
  const auto there = classIds(linuxBundle);
  EXPECT_FALSE(here.empty());
  for (const auto& [className, id] : here) {
    const auto pair = there.find(className);
    ASSERT_NE(pair, there.end()) << className << " is not in the Linux build";
    EXPECT_EQ(id, pair->second) << className;
  }
}

INSTANTIATE_TEST_SUITE_P(Bundles, ClassIdsAcrossPlatforms,
                         ::testing::Values("Sondrel.vst3", "ZarnekExamples.vst3"),
                         [](const auto& param) {
                           return std::filesystem::path(param.param).stem().string();
                         });

}  // namespace
