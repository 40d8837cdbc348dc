// zarnek::module::Start, as ZARNEK_MODULE calls it: the kernels are there
// before the first class is made, and a class that fails to be made is
// reported and leaves the factory without any class.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bridge/registry/class_registry.h"
#include "capture_stderr.h"
#include "dsp/biquad/kernels.h"
#include "fake_plugin.h"
#include "zarnek/module.h"

namespace zarnek::module {
namespace {

std::string kernelsSeenByTheFirstClass;

std::shared_ptr<const plugin::Plugin> firstClass() {
  kernelsSeenByTheFirstClass = biquad::SelectKernels(biquad::registry::kAVX2).name;
  return test_support::Fake("start.first");
}

std::shared_ptr<const plugin::Plugin> failingClass() {
  throw std::runtime_error("no memory for the class");
}

TEST(ModuleStart, KernelsBeforeTheClassesAndAFailingClassLeavesNone) {
  static constexpr ClassMaker kClasses[] = {firstClass, failingClass};
  static constexpr Definition kDefinition{"Started", "Vendor", "", "", kClasses, 2};
  test_support::CapturedStderr captured;
  Start(kDefinition);
  EXPECT_EQ(captured.Take(), "zarnek: no memory for the class\n");
  EXPECT_FALSE(kernelsSeenByTheFirstClass.empty());
  EXPECT_EQ(zarnek::bridge::BridgeCountClasses(), 0);
}

}  // namespace
}  // namespace zarnek::module
