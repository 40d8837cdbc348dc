// A host prints and stores class IDs in one form on every platform, so the
// moduleinfo.json of this build names each class by the same ID as the one
// the Linux build of the same sources carries.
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
  std::map<std::string, std::string> ids;
  for (const json& c : json::parse(in).at("Classes")) ids[c.at("Name")] = c.at("CID");
  return ids;
}

class ClassIdsAcrossPlatforms : public ::testing::TestWithParam<const char*> {};

TEST_P(ClassIdsAcrossPlatforms, AreTheLinuxBuildsIds) {
  const std::string name = GetParam();
  const std::filesystem::path linuxBundle = std::filesystem::path(ZARNEK_LINUX_BUILD_DIR) / name;
  if (!std::filesystem::exists(linuxBundle / "Contents" / "Resources" / "moduleinfo.json")) {
    const std::string why = "no Linux build of " + name + " in " ZARNEK_LINUX_BUILD_DIR;
    if (std::getenv("CI") != nullptr) FAIL() << why << " (CI builds it first)";
    GTEST_SKIP() << why;
  }
  const auto here = classIds(std::filesystem::path(ZARNEK_BUILD_DIR) / name);
  EXPECT_FALSE(here.empty());
  EXPECT_EQ(here, classIds(linuxBundle));
}

INSTANTIATE_TEST_SUITE_P(Bundles, ClassIdsAcrossPlatforms,
                         ::testing::Values("Sondrel.vst3", "ZarnekExamples.vst3"),
                         [](const auto& param) {
                           return std::filesystem::path(param.param).stem().string();
                         });

}  // namespace
