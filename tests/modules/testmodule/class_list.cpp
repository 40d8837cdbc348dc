// The list the test classes add themselves to at load time, shared by every
// module that offers them.
#include <array>
#include <cstddef>

#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

constexpr std::size_t kMaxClasses = 64;
// Filled by load-time constructors before the start-up; no dynamic
// initialisation involved, so their order against other files is irrelevant.
constinit std::array<PluginMaker, kMaxClasses> makers{};
constinit std::size_t makerCount = 0;

}  // namespace

void AddTestClass(PluginMaker maker) noexcept {
  if (makerCount < kMaxClasses) makers[makerCount++] = maker;
}

void AppendTestClasses(bridge::PluginList& plugins) {
  for (std::size_t i = 0; i < makerCount; ++i) plugins.push_back(makers[i]());
}

}  // namespace zarnek::testmodule
